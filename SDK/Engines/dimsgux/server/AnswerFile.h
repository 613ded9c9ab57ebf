#pragma once

#include "nvxvka/base/XmlResult.h"
#include "platform/Dom.h"

namespace NVXVKA
{
// The temporary file that receives one document of the message server. It is deleted with this object.
class AnswerFile
{
public:
    AnswerFile();
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;
    ~AnswerFile();

    // Without a file, which the log then tells of, nothing may be fetched.
    explicit operator bool() const noexcept { return !m_path.IsEmpty(); }
    const CString& Path() const noexcept { return m_path; }

    // Loads the file, after the dump and the schema check that the product's key may ask for. Neither decides anything.
    XmlResult Load(IXMLDOMDocument2Ptr& document, const CString& baseKey, const CString& dumpName) const;

private:
    CString m_path;
};
} // namespace NVXVKA
