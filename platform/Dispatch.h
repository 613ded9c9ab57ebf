// An automation object whose methods are a table of member functions:
//
//     std::span<const Method> Methods() const override
//     {
//         static constexpr Method methods[] = {Bind<&Counter::Add>(L"Add"), Bind<&Counter::Total>(L"Total")};
//         return methods;
//     }
#pragma once

#include "CString.h"
#include "platform/ComObject.h"

#include <span>
#include <type_traits>

// Parameters may be CString, bool, long, IUnknown* (null for what is no object), VARIANT_BOOL* (null unless passed by
// reference) and const VARIANT&. As in script, a missing argument is empty and a surplus one is ignored.
// Results may be void, CString, bool, int, long and ComPtr; a null ComPtr is script's null.
//
// The object stays alive while one of its methods runs, whatever that method releases.
class Dispatch : public ComObject<IDispatch>
{
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) noexcept override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                                     EXCEPINFO*, UINT*) noexcept override;

protected:
    struct Method
    {
        const wchar_t* name; // matched without case
        DISPID id;           // DISPID_UNKNOWN stands for the place in the table, counted from 1
        Variant (*call)(Dispatch& object, const DISPPARAMS& arguments);
    };

    template <auto Member>
    static constexpr Method Bind(const wchar_t* name, DISPID id = DISPID_UNKNOWN)
    {
        return {name, id, [](Dispatch& object, const DISPPARAMS& arguments) {
                    return Call<Member>(object, arguments, static_cast<Signature<decltype(Member)>*>(nullptr));
                }};
    }

    virtual std::span<const Method> Methods() const = 0;

    // Called while an exception that left a method is being handled. The caller of the method gets E_FAIL.
    virtual void OnException() noexcept {}

private:
    template <typename Class, typename Result, typename... Params>
    static auto SignatureOf(Result (Class::*)(Params...)) -> Result (*)(Class&, Params...);
    template <typename Class, typename Result, typename... Params>
    static auto SignatureOf(Result (Class::*)(Params...) const) -> Result (*)(Class&, Params...);
    template <typename Member>
    using Signature = std::remove_pointer_t<decltype(SignatureOf(Member()))>;

    template <auto Member, typename Result, typename Class, typename... Params>
    static Variant Call(Dispatch& object, const DISPPARAMS& arguments, Result (*)(Class&, Params...))
    {
        const auto invoke = [&]<size_t... Index>(std::index_sequence<Index...>)
        {
            return (static_cast<Class&>(object).*
                    Member)(Convert(Argument(arguments, Index), std::type_identity<std::decay_t<Params>>())...);
        };
        if constexpr (std::is_void_v<Result>)
        {
            invoke(std::index_sequence_for<Params...>());
            return {};
        }
        else
            return ToVariant(invoke(std::index_sequence_for<Params...>()));
    }

    static const VARIANT& Argument(const DISPPARAMS& arguments, size_t index) noexcept;

    static CString Convert(const VARIANT& value, std::type_identity<CString>);
    static bool Convert(const VARIANT& value, std::type_identity<bool>) noexcept;
    static long Convert(const VARIANT& value, std::type_identity<long>) noexcept;
    static IUnknown* Convert(const VARIANT& value, std::type_identity<IUnknown*>) noexcept;
    static VARIANT_BOOL* Convert(const VARIANT& value, std::type_identity<VARIANT_BOOL*>) noexcept;
    static const VARIANT& Convert(const VARIANT& value, std::type_identity<VARIANT>) noexcept { return value; }

    static Variant ToVariant(const CString& text) { return Variant(std::wstring_view(text)); }
    static Variant ToVariant(bool flag) noexcept { return Variant(flag); }
    static Variant ToVariant(int number) noexcept { return Variant(number); }
    static Variant ToVariant(long number) noexcept { return Variant(static_cast<int>(number)); }
    static Variant ToVariant(IUnknown* object) noexcept;
};
