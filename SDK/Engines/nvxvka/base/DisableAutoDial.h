#pragma once

// Keeps Windows from dialling a connection for the requests of a scope, by clearing the user's "EnableAutodial".
// Scopes may overlap on any threads: the setting comes back when the last one of this process ends.
class CDisableAutoDial
{
public:
    CDisableAutoDial();
    CDisableAutoDial(const CDisableAutoDial&) = delete;
    CDisableAutoDial& operator=(const CDisableAutoDial&) = delete;
    ~CDisableAutoDial();
};
