#pragma once

#include <memory>

struct Releaser
{
    template <typename T>
    void operator()(T* object) const noexcept
    {
        object->Release();
    }
};

// The one owner of an object that is not counted, and that its Release deletes.
template <typename T>
using Owned = std::unique_ptr<T, Releaser>;
