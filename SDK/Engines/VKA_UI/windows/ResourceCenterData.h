#pragma once

#include "CString.h"

#include <map>

class CResourceCenterWnd;

// The parameters of an open resource centre. Names mind their case, and a later value replaces an earlier one.
class CResourceCenterData
{
public:
    // Adds the items of a text, which "|" separates:
    //     width=800|title="Get started"    names and values, if there is a "=" anywhere
    //     Tutorials|Video|M42              otherwise "subtypelevel1", "subtypelevel2" and "msgid"
    void ParseParameters(const wchar_t* text);

    // Adds those of a file in the format of ToXml. False when it cannot be loaded.
    bool LoadFromFile(const wchar_t* path);

    // <rc_datas><rc_data name="a" value="1" /></rc_datas>
    CString ToXml() const;

    // a="1"|b="2"|, with nothing escaped.
    CString ToParameterString() const;

    // Empty when there is none of this name.
    CString GetParameter(const CString& name) const;
    void Clear() noexcept { m_parameters.clear(); }

    // Null unless the window is being shown.
    void SetWindow(CResourceCenterWnd* window) noexcept { m_window = window; }
    CResourceCenterWnd* GetWindow() const noexcept { return m_window; }

private:
    void ParseNamedItems(const CString& text);
    void ParseShortForm(const CString& text);

    std::map<CString, CString> m_parameters;
    CResourceCenterWnd* m_window = nullptr;
};
