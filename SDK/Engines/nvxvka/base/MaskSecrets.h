#pragma once

#include "nvxvka/base/WStringEx.h"

#include <string>
#include <string_view>

// The text with "***" for every password, account hash and session key: the value of any name that ends in
// "password", "hash", "sessionKey" or "in0", in any case, as an XML attribute or element, a URL parameter, a header, a
// JSON member or a form field; and the password in a URL's "user:password@". An empty value stays empty. The log does
// this itself; whoever writes a dump must call it.
WStringEx MaskSecrets(std::wstring_view text);

// The same for UTF-8, or any other encoding that extends ASCII. All other bytes stay as they are.
std::string MaskSecrets(std::string_view bytes);
