#pragma once

#include "nvxvka/base/WStringEx.h"
#include "platform/Handle.h"

// Counts something in the user's registry, reports it as one item of a server request, and forgets what the server has
// taken. A tracker serves one thread; any number of them, in any process, may share a store.
class WTracker
{
public:
    virtual ~WTracker() = default;

    // The key under HKEY_CURRENT_USER that holds the store. Without one nothing is recorded.
    virtual void SetRegPath(const wchar_t* path) { m_regPath = path; }

    // Deletes a tracker that lives on the heap.
    void Release() { delete this; }

    // The item. The tracker remembers what it put there.
    virtual WStringEx BuildRequest() = 0;

    // Resets when the server's status for the item is "ok". Always true.
    bool ProcessResponse(const WStringEx& status);

    // Takes out of the store what this tracker's last item reported. What has been recorded since stays pending.
    virtual void Reset() = 0;

protected:
    // Keeps the other trackers of the session out while a value is read and written back.
    class StoreLock
    {
    public:
        StoreLock();
        StoreLock(const StoreLock&) = delete;
        StoreLock& operator=(const StoreLock&) = delete;
        ~StoreLock();

    private:
        UniqueHandle m_mutex;
        bool m_owned = false;
    };

    // A key below the tracker's own, given relative to it; none when there is no registry path.
    UniqueKey OpenStore(std::wstring_view subKey, REGSAM access = KEY_READ) const;
    UniqueKey CreateStore(std::wstring_view subKey) const;

    // A counter that is missing is 0, and none wraps round.
    static void Increment(HKEY key, const CString& subKey, const CString& name);
    static void Subtract(HKEY key, const CString& subKey, const CString& name, DWORD reported);

private:
    WStringEx m_regPath;
};
