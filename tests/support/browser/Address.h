// Addresses as the Windows control writes them, and what lies behind them.
#pragma once

#include <optional>
#include <string>

namespace standin
{
// The absolute form of a path or address. As on Windows, the part after "//" is taken for a host's name whatever the
// scheme: "vkacmd://Next?a=B" becomes "vkacmd://next/?a=B".
std::wstring Resolve(const std::wstring& base, const std::wstring& address);

std::wstring WithoutFragment(const std::wstring& url);

// The form in which events name an address: a file without a query by its path.
std::wstring EventForm(const std::wstring& url);

// The text of a file or of a loopback server's answer. No other server is ever asked.
std::optional<std::wstring> Fetch(const std::wstring& url);

// Tells whoever reads the test's output what went wrong in a page.
void Report(const std::wstring& url, const std::wstring& problem);
} // namespace standin
