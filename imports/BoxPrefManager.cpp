/*
 * Holds preference values by key in one shared manager, guarded by a reader-writer lock. A key has
 * to be registered before SetValue accepts it; for an unknown key SetValue answers false and
 * GetValue an empty text.
 */
#include "imports/ThreadLock.h"
#include "NvxPref.h"

#include <map>

struct CBoxPrefManager::Store
{
    NvxUtils::ThreadLock lock;
    std::map<CString, CString> values;
};

CBoxPrefManager::CBoxPrefManager() : m_store(std::make_unique<Store>()) {}
CBoxPrefManager::~CBoxPrefManager() = default;

CBoxPrefManager& CBoxPrefManager::GetInstance()
{
    static CBoxPrefManager manager;
    return manager;
}

void CBoxPrefManager::Register(const CString& key, const CString& defaultValue)
{
    const NvxUtils::WriteLock lock(m_store->lock);
    // Does nothing when the key exists, so a second registration keeps a value that was set in the
    // meantime.
    m_store->values.try_emplace(key, defaultValue);
}

bool CBoxPrefManager::SetValue(const CString& key, const CString& value)
{
    const NvxUtils::WriteLock lock(m_store->lock);
    const auto found = m_store->values.find(key);
    if (found == m_store->values.end())
        return false;
    found->second = value;
    return true;
}

CString CBoxPrefManager::GetValue(const CString& key) const
{
    const NvxUtils::ReadLock lock(m_store->lock);
    const auto found = m_store->values.find(key);
    // The result is a copy made while the lock is still held, so a later SetValue does not touch
    // it.
    return found == m_store->values.end() ? CString() : found->second;
}
