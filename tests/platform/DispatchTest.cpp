#include "platform/Dispatch.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class Sample final : public Dispatch
{
    CString Join(const CString& text, long number, bool flag) const
    {
        return FormatText(L"%s|%d|%d", text, number, flag);
    }
    ComPtr<IUnknown> Echo(IUnknown* object) { return object; }
    void Fail() { throw std::runtime_error("from a method"); }

    std::span<const Method> Methods() const override
    {
        static constexpr Method methods[] = {Bind<&Sample::Join>(L"Join"), Bind<&Sample::Echo>(L"Echo", 250),
                                             Bind<&Sample::Fail>(L"Fail")};
        return methods;
    }
};

struct Answer
{
    HRESULT code = S_OK;
    Variant value;
};

Answer Call(const wchar_t* name, const std::vector<Variant>& arguments = {}, WORD flags = DISPATCH_METHOD)
{
    const auto object = MakeComObject<Sample>();
    auto* text = const_cast<wchar_t*>(name);
    std::vector<Variant> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};

    Answer answer;
    DISPID id = 0;
    answer.code = object->GetIDsOfNames(IID_NULL, &text, 1, 0, &id);
    if (SUCCEEDED(answer.code))
        answer.code = object->Invoke(id, IID_NULL, 0, flags, &parameters, &answer.value, nullptr, nullptr);
    return answer;
}
} // namespace

TEST(Dispatch, TakesArgumentsAsLooselyAsScriptGivesThem)
{
    Variant word(L"word");
    Variant reference;
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &word;

    const std::pair<std::vector<Variant>, const wchar_t*> cases[] = {
        {{Variant(5), Variant(L"12"), Variant(1), Variant(L"surplus")}, L"5|12|1"},
        {{reference, Variant(L"no number")}, L"word|0|0"},
        {{}, L"|0|0"},
    };
    for (const auto& [arguments, joined] : cases)
        EXPECT_EQ(VariantToText(Call(L"JOIN", arguments).value), joined);
}

TEST(Dispatch, PassesObjectsAndAnswersNullForNone)
{
    const ComPtr<IDispatch> object = MakeComObject<Sample>();
    const Answer same = Call(L"Echo", {Variant(object.Get())});
    EXPECT_EQ(same.value.vt, VT_DISPATCH);
    EXPECT_EQ(same.value.pdispVal, object.Get());
    EXPECT_EQ(Call(L"Echo", {Variant(5)}).value.vt, VT_NULL);
}

TEST(Dispatch, AnswersFailuresWithCodes)
{
    EXPECT_EQ(Call(L"Missing").code, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(Call(L"Join", {}, DISPATCH_PROPERTYPUT).code, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(L"Fail").code, E_FAIL);
}
