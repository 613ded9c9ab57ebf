#pragma once

#include "NvxPref.h"

// A preference as its reader sees it. The value lives in the manager, where others set it.
template <typename Value, typename Manager>
class CPrefObject
{
public:
    CPrefObject(const CString& group, const CString& name, const Value& defaultValue) : m_key(group + L'/' + name)
    {
        Manager::GetInstance().Register(m_key, defaultValue);
    }

    Value GetValue() const { return Manager::GetInstance().GetValue(m_key); }

private:
    CString m_key;
};

template <typename Value>
using CBoxPrefObject = CPrefObject<Value, CBoxPrefManager>;
