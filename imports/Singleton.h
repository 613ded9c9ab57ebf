// The body of NvxUtils::Singleton, for the one source file that instantiates it for a class.
#pragma once

#include "imports/ThreadLock.h"
#include "NvxSkin.h"

#include <memory>

namespace NvxUtils
{
template <typename T>
struct SingletonState
{
    static inline ThreadLock lock;
    static inline std::unique_ptr<T> instance;
};

template <typename T>
T& Singleton<T>::GetInstance()
{
    std::unique_ptr<T>& instance = SingletonState<T>::instance;
    if (const ReadLock lock(SingletonState<T>::lock); instance)
        return *instance;

    // Built outside the lock: a constructor may call the host or show a message box, and so come back here.
    std::unique_ptr<T> built = std::make_unique<T>();
    const WriteLock lock(SingletonState<T>::lock);
    if (!instance)
        instance = std::move(built);
    return *instance;
}

template <typename T>
void Singleton<T>::ReleaseInstance(bool)
{
    const WriteLock lock(SingletonState<T>::lock);
    SingletonState<T>::instance.reset();
}
} // namespace NvxUtils
