// What the gateway's headers take from Microsoft's own, which is not to be had here.
#pragma once

using size_t = decltype(sizeof 0);
using UINT = unsigned;
using HWND = struct HWND__*;
using RECT = struct tagRECT;
