#pragma once

// What the operations of the cores and of the UI object answer. Hosts know the numbers. They are plain integers because
// an operation that shows a window passes on whatever its page chose to answer.
namespace CoreResult
{
inline constexpr int kFailed = -1; // also: there was nothing to forward the call to
inline constexpr int kOk = 0;
inline constexpr int kNotShown = 1;  // the resource DLL is not loaded, or the dialog has no page
inline constexpr int kCancelled = 6; // the user declined, or the window ended without a result
inline constexpr int kNoSuchCore = 19;
inline constexpr int kNoConnection = 21;
inline constexpr int kSystemError = 23; // a dialog lacks its core or its workflow provider
inline constexpr int kBufferTooSmall = 27;
inline constexpr int kNoAccount = 48; // no core has an account for which the operation could be done
} // namespace CoreResult
