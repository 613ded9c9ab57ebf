#pragma once

// Marks what NvxConfig.dll exports.
#ifdef NVXCONFIG_BUILDING
#define NVX_API __declspec(dllexport)
#else
#define NVX_API __declspec(dllimport)
#endif
