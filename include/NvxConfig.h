// The one header that a host executable or an application DLL includes.
//
// Everything declared here is a C++ interface, so host and library are built with the same compiler. A CString that a
// function returns is the caller's own copy.
#pragma once

#include "CString.h"
#include "NvxApplicationInfo.h"
#include "NvxBoxID.h"
#include "NvxCommandLine.h"
#include "NvxFolders.h"
#include "NvxPref.h"
#include "NvxResources.h"
#include "NvxSettings.h"
#include "NvxSkin.h"
#include "NvxStartup.h"
#include "VKAIntegration.h"
