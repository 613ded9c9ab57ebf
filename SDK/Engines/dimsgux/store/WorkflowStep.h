/*
 * One step of a workflow: a name, parameters, a flag, and either a fixed URL or messages from
 * which GetPage chooses afresh at each call.
 */
#pragma once

#include "interfaces/IWorkflow.h"

#include <vector>

namespace NVXVKA
{
class CWorkflowStep final : public IWorkflowStep
{
public:
    void Release() override { delete this; }
    WStringEx GetName() const override { return m_name; }
    void SetName(const wchar_t* name) override { m_name = name; }
    void SetUrl(const wchar_t* url) override;
    void SetParams(const wchar_t* params) override;
    void SetCount(const wchar_t* count) override;
    void AddPage(IXMLDOMNode* message) override { m_pages.emplace_back(message); }
    bool GetPage(WStringEx& url, WStringEx& messageId, IMessageData* messageData, const wchar_t* folder) override;
    bool GetCount() const override { return m_count; }
    bool ResolveContentPaths(IXMLDOMNode* message, WStringEx& url, WStringEx& messageId,
                             const wchar_t* folder) override;

private:
    // Private, so a step has to live on the heap and end through Release.
    ~CWorkflowStep() override = default;

    // The order matters only between messages of equal rank.
    std::vector<IXMLDOMNodePtr> m_pages;
    WStringEx m_name;
    WStringEx m_params;
    // While this is not empty, GetPage ignores m_pages and reports no message id.
    WStringEx m_url;
    bool m_count = false;
};
} // namespace NVXVKA
