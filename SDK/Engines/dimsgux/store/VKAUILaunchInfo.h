#pragma once

#include <bitset>

// Which of the two kinds of user interface, 0 and 1, have been launched. Any other kind never has.
class VKAUILaunchInfo
{
public:
    void SetLaunched(int kind, bool launched)
    {
        if (IsKind(kind))
            m_launched[static_cast<size_t>(kind)] = launched;
    }
    bool IsLaunched(int kind) const { return IsKind(kind) && m_launched[static_cast<size_t>(kind)]; }
    bool AnyLaunched() const { return m_launched.any(); }

private:
    static constexpr int kKinds = 2;
    static bool IsKind(int kind) { return kind >= 0 && kind < kKinds; }

    std::bitset<kKinds> m_launched;
};
