// The gzip format of RFC 1952. WinINet can decode it too, but then hides the announced length and takes a stream that
// was cut short for a whole one.
#pragma once

#include <functional>
#include <string_view>

// The next piece of a stream, valid until the next call; empty at its end.
using ByteSource = std::function<std::string_view()>;
using ByteSink = std::function<void(std::string_view)>;

// Decodes all that the source gives, in constant memory. False when the stream is malformed, ends early or fails its
// checksum; what the sink has been given is then worthless. Exceptions of the source and the sink pass through.
bool Gunzip(const ByteSource& source, const ByteSink& sink);
