#pragma once

// The result of the cores, of web requests, of their handlers and of the content library's operations. The numbers
// reach the host. A progress handler may answer any other number, which stops an upload and becomes its result.
enum eVKA_FUNCTIONS_RETURN : int
{
    kVkaFailure = -1,
    kVkaSuccess = 0,
    kVkaServiceError3011 = 1,
    kVkaNotShown = 1,  // the resource DLL is not loaded, or a dialog has no page
    kVkaCancelled = 6, // the user declined, or a window ended without a result
    kVkaNoSuchCore = 19,
    kVkaOffline = 21, // also a refused call, a missing response file, and the content service's 3014
    kVkaInvalidArgument = 22,
    kVkaSystemError = 23,    // a dialog lacks its core or its workflow provider
    kVkaBufferTooSmall = 27, // the length needed comes back in the caller's size
    kVkaResponseNotXml = 46,
    kVkaElementMissing = 47,
    kVkaNoAccount = 48, // the main core does not report the terms of service
    kVkaRefused = 49,   // a sign-in that was refused; the content service's 3001, 3004 and 3006
    kVkaConflict = 50,  // a nickname that is taken; the content service's 3007, 3010 and 3015
    kVkaServiceError3009 = 51,
    kVkaEmailAlreadyRegistered = 52,
    kVkaInvalidCredentials = 53,
    kVkaNicknameNotUnique = 54,
    kVkaNicknameInvalid = 55,
};
