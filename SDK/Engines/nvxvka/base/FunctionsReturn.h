#pragma once

// The result of web requests, of their handlers and of the content library's operations. The numbers reach the host.
// A progress handler may answer any other number, which stops an upload and becomes its result.
enum eVKA_FUNCTIONS_RETURN : int
{
    kVkaFailure = -1,
    kVkaSuccess = 0,
    kVkaServiceError3011 = 1,
    kVkaOffline = 21, // also a refused call, a missing response file, and the content service's 3014
    kVkaInvalidArgument = 22,
    kVkaBufferTooSmall = 27, // the length needed comes back in the caller's size
    kVkaResponseNotXml = 46,
    kVkaElementMissing = 47,
    kVkaRefused = 49,  // a sign-in that was refused; the content service's 3001, 3004 and 3006
    kVkaConflict = 50, // a nickname that is taken; the content service's 3007, 3010 and 3015
    kVkaServiceError3009 = 51,
    kVkaEmailAlreadyRegistered = 52,
    kVkaInvalidCredentials = 53,
    kVkaNicknameNotUnique = 54,
    kVkaNicknameInvalid = 55,
};
