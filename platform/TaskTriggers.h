// The two triggers of Task Scheduler 2.0 that MinGW's header lacks.
#pragma once

#include "platform/Com.h"

#include <taskschd.h>

#ifndef __IWeeklyTrigger_INTERFACE_DEFINED__
// COM calls go by position in the method table, so the base, the order and the signatures must
// match the system's interface. Moving or dropping a method would make callers reach a different
// one.
struct IWeeklyTrigger : ITrigger
{
    virtual HRESULT STDMETHODCALLTYPE get_DaysOfWeek(short* days) = 0;
    // The days are a bit mask that starts with Sunday as 1: Monday and Friday are 2 + 32 = 34.
    virtual HRESULT STDMETHODCALLTYPE put_DaysOfWeek(short days) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WeeksInterval(short* weeks) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WeeksInterval(short weeks) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR delay) = 0;
};
// Ties the interface ID to the type for __uuidof; it must be the system's own for QueryInterface
// to find the interface.
__CRT_UUID_DECL(IWeeklyTrigger, 0x5038FC98, 0x82FF, 0x436D, 0x87, 0x28, 0xA5, 0x12, 0xA5, 0x7C, 0x9D, 0xC1)
#endif

#ifndef __IMonthlyTrigger_INTERFACE_DEFINED__
struct IMonthlyTrigger : ITrigger
{
    virtual HRESULT STDMETHODCALLTYPE get_DaysOfMonth(long* days) = 0;
    // One bit for each day, from 1 for the first, which is why this mask is a long: 31 days do not
    // fit into a short.
    virtual HRESULT STDMETHODCALLTYPE put_DaysOfMonth(long days) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MonthsOfYear(short* months) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MonthsOfYear(short months) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RunOnLastDayOfMonth(VARIANT_BOOL* run) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RunOnLastDayOfMonth(VARIANT_BOOL run) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR delay) = 0;
};
__CRT_UUID_DECL(IMonthlyTrigger, 0x97C45EF1, 0x6B02, 0x4A1A, 0x9C, 0x0E, 0x1E, 0xBF, 0xBA, 0x15, 0x00, 0xAC)
#endif
