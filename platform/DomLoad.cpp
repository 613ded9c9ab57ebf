// How XML is loaded. "ProhibitDTD" is not honoured by every MSXML, so the prolog is read here first.
#include "platform/Dom.h"
#include "platform/FileContents.h"
#include "platform/Text.h"
#include "platform/Utf16.h"

#include <algorithm>

namespace
{
// The version-independent document class.
constexpr CLSID kDocumentClass = {0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};

constexpr wchar_t kByteOrderMark = 0xFEFF;

// The code units of a document's bytes, which is enough to read the markup of its prolog.
std::wstring CodeUnits(std::string_view bytes)
{
    if (std::optional<std::wstring> units = DecodeIfUtf16(bytes))
        return std::move(*units);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    return {data, data + bytes.size()};
}

// An encoding such as UTF-7 can spell markup in other bytes, and so hide a declaration from the scan below.
bool NamesPlainEncoding(std::wstring_view declaration)
{
    const size_t keyword = declaration.find(L"encoding");
    const size_t quote = declaration.find_first_of(L"\"'", keyword);
    if (quote == std::wstring_view::npos)
        return true;

    constexpr std::wstring_view kPlain[] = {L"utf-8",    L"utf8",      L"utf-16", L"us-ascii", L"iso-8859-",
                                            L"windows-", L"shift_jis", L"euc-",   L"gb",       L"big5"};
    const std::wstring_view name = declaration.substr(quote + 1);
    return std::ranges::any_of(kPlain, [name](std::wstring_view plain) { return StartsWithNoCase(name, plain); });
}

// Whether only white space, comments and processing instructions stand before the root element.
bool HasPlainProlog(std::wstring_view xml)
{
    if (xml.starts_with(kByteOrderMark))
        xml.remove_prefix(1);

    for (;;)
    {
        xml.remove_prefix(std::min(xml.find_first_not_of(kWhiteSpace), xml.size()));
        const bool comment = xml.starts_with(L"<!--");
        if (!comment && !xml.starts_with(L"<?"))
            return xml.size() > 1 && xml[0] == L'<' && xml[1] > L'9';

        const std::wstring_view closer = comment ? L"-->" : L"?>";
        const size_t end = xml.find(closer, comment ? 4 : 2);
        if (end == std::wstring_view::npos || (xml.starts_with(L"<?xml") && !NamesPlainEncoding(xml.substr(0, end))))
            return false;
        xml.remove_prefix(end + closer.size());
    }
}

Variant ByteArray(std::string_view bytes)
{
    Variant array;
    array.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array.parray)
        throw ComError(E_OUTOFMEMORY);
    array.vt = VT_ARRAY | VT_UI1;
    std::ranges::copy(bytes, static_cast<char*>(array.parray->pvData));
    return array;
}

void ResolveNothing(IXMLDOMDocument* document) noexcept
{
    document->put_async(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
}

// Windows unloads a COM library with the last apartment that used it. Documents last longer: they are kept for threads
// that have ended, and handed to hosts.
bool PinMsxml() noexcept
{
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"msxml3.dll", &module);
}

bool Refuse(const IXMLDOMDocumentPtr& document)
{
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->loadXML(Bstr(L""), &loaded);
    return false;
}

// Runs one of MSXML's load calls on a text that was found fit for it.
template <typename Load>
bool LoadChecked(const IXMLDOMDocumentPtr& document, std::wstring_view codeUnits, Load load)
{
    if (!document || !HasPlainProlog(codeUnits))
        return Refuse(document);

    ResolveNothing(document);
    if (const auto properties = QueryAs<IXMLDOMDocument2>(document))
        properties->setProperty(Bstr(L"ProhibitDTD"), Variant(true));

    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (load(&loaded) == S_OK && loaded != VARIANT_FALSE)
        return true;

    // Emptying the document replaces its parse error, so it is done only where MSXML has left something in it.
    return Dom::Root(document) && Refuse(document);
}
} // namespace

IXMLDOMDocument2Ptr Dom::CreateDocument() noexcept
{
    const auto document = CreateInstance<IXMLDOMDocument2>(kDocumentClass, CLSCTX_ALL);
    if (!document)
        return nullptr;

    [[maybe_unused]] static const bool pinned = PinMsxml();
    ResolveNothing(document);
    return document;
}

bool Dom::LoadText(IXMLDOMDocument* document, std::wstring_view xml)
{
    return LoadChecked(document, xml, [&](VARIANT_BOOL* loaded) { return document->loadXML(Bstr(xml), loaded); });
}

bool Dom::LoadBytes(IXMLDOMDocument* document, std::string_view bytes)
{
    // Not as a stream: Wine gathers one in small steps, in a time that grows with the square of its length.
    return LoadChecked(document, CodeUnits(bytes),
                       [&](VARIANT_BOOL* loaded) { return document->load(ByteArray(bytes), loaded); });
}

bool Dom::LoadFile(IXMLDOMDocument* document, const wchar_t* path)
{
    // Read once: what was checked is what is parsed, and a path is never taken for a URL.
    return LoadBytes(document, ReadFileContents(path).value_or(std::string()));
}

IXMLDOMDocument2Ptr Dom::Parse(std::wstring_view xml)
{
    const IXMLDOMDocument2Ptr document = CreateDocument();
    return document && LoadText(document, xml) ? document : nullptr;
}

IXMLDOMDocument2Ptr Dom::ParseFile(const wchar_t* path)
{
    const IXMLDOMDocument2Ptr document = CreateDocument();
    return document && LoadFile(document, path) ? document : nullptr;
}
