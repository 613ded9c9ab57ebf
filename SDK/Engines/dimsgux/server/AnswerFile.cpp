#include "dimsgux/server/AnswerFile.h"

#include "dimsgux/store/XmlSchemaValidator.h"
#include "nvxvka/base/XmlHelper.h"
#include "nvxvka/net/CommunicationDump.h"

namespace NVXVKA
{
AnswerFile::AnswerFile() : m_path(GetServerDumpFileName()) {}

AnswerFile::~AnswerFile()
{
    if (*this)
        DeleteFileW(m_path);
}

XmlResult AnswerFile::Load(IXMLDOMDocument2Ptr& document, const CString& baseKey, const CString& dumpName) const
{
    CommunicationDump(baseKey).CopyResponse(dumpName, m_path);
    XmlSchemaValidator::ValidateFile(m_path, baseKey);
    return XmlHelper::CreateAndLoadXmlFile(document, m_path);
}
} // namespace NVXVKA
