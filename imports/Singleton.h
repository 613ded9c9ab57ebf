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
    const WriteLock lock(SingletonState<T>::lock);
    std::unique_ptr<T>& instance = SingletonState<T>::instance;
    if (!instance)
        instance = std::make_unique<T>();
    return *instance;
}

template <typename T>
void Singleton<T>::ReleaseInstance(bool)
{
    const WriteLock lock(SingletonState<T>::lock);
    SingletonState<T>::instance.reset();
}
} // namespace NvxUtils
