// The engine's three kinds of HTTP request. Each blocks until the answer is in the response file, and shares nothing
// with other calls.
//
// - Only http and https URLs are requested, and https always means TLS with the certificate checked.
// - A request fails after 30 s without progress, and at once when the calling WorkerThread is asked to stop.
// - The response file is replaced only by a complete answer. After a failure it is as it was.
// - A request without a response file is not sent: it fails, and the log says why. A GET or a POST of parts may be
//   told instead to drop the answer, with kDropTheAnswer.
// - Headers are a block of "name: value" lines, which may be null. Make a line that holds a value from outside with
//   HeaderLine.
// - Nothing is thrown.
#pragma once

#include "CString.h"
#include "nvxvka/base/FunctionsReturn.h"

#include <functional>

class HttpRequestPostData;

// Told the percentage sent or received. Any answer but kVkaSuccess stops an upload; a download goes on.
using ProgressHandler = std::function<eVKA_FUNCTIONS_RETURN(int percent)>;

// Given as the response file, says that the caller wants no answer: it is read to its end, and only logged, at the
// verbose level. It is told by its text, which no file's name can hold, and not by its address, which a linker that
// merges equal constants may give to another string.
inline constexpr wchar_t kDropTheAnswer[] = L"<drop the answer>";

// "name:value" and a line feed; empty when the value holds a line break, which would start a header of its own.
CString HeaderLine(std::wstring_view name, std::wstring_view value);

// Posts the text as UTF-8 and accepts a compressed answer; when that does not decode, it posts once more for a plain
// one. The answer is saved whatever its status, because that is where a SOAP fault is read from, so it cannot be
// dropped.
eVKA_FUNCTIONS_RETURN HttpPostGzip(const wchar_t* url, const wchar_t* headers, const wchar_t* body,
                                   const wchar_t* responseFile);

// Posts a chain of parts, which may be null, and follows redirects to other paths of the same server. Only status 200
// is success. When the handler stops the upload, its answer is the result.
eVKA_FUNCTIONS_RETURN HttpPostWithProgress(const wchar_t* url, const wchar_t* headers, HttpRequestPostData* body,
                                           const wchar_t* responseFile, const ProgressHandler& progress = {});

// Follows redirects. Status 200 is saved, 304 is success and leaves the file alone, and any other is a failure.
eVKA_FUNCTIONS_RETURN HttpGetToFile(const wchar_t* url, const wchar_t* responseFile, const wchar_t* headers = nullptr,
                                    const ProgressHandler& progress = {}, bool bypassCache = false);
