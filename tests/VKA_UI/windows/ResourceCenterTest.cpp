#include "tests/VKA_UI/windows/WindowFixture.h"
#include "VKA_UI/windows/ResourceCenterData.h"

namespace test
{
namespace
{
constexpr unsigned kOnRequest = 2;

TEST(ResourceCenterData, ReadsBothFormsOfParameterText)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* items;
    } cases[] = {
        {nullptr, L""},
        {LR"(a=1|b="x y"||c|=2|)", LR"(a="1"|b="x y"|)"},
        {LR"(b=1|B=x=y| a =|b=2|q="|r="open)", LR"( a =""|B="x=y"|b="2"|q=""|r=""open"|)"},
        {L"Tutorials|Video|M42|more", LR"(msgid="M42"|subtypelevel1="Tutorials"|subtypelevel2="Video"|)"},
        {L" Tutorials\t|| M42", LR"(msgid="M42"|subtypelevel1="Tutorials"|)"},
        {L"ExtTabUrlParameters=a b/50%?&|exttaburlparameters=a b",
         LR"(ExtTabUrlParameters="a%20b%2F50%25%3F%26"|exttaburlparameters="a b"|)"},
    };
    for (const auto& c : cases)
    {
        CResourceCenterData data;
        data.ParseParameters(c.text);
        EXPECT_EQ(data.ToParameterString(), c.items);
    }
}

TEST(ResourceCenterData, LoadsWhatItWrites)
{
    const ComApartment apartment;
    CResourceCenterData data;
    EXPECT_EQ(data.ToXml(), L"<rc_datas></rc_datas>");
    data.ParseParameters(L"b=2|a=<\"&");
    EXPECT_EQ(data.ToXml(),
              LR"(<rc_datas><rc_data name="a" value="&lt;&quot;&amp;" /><rc_data name="b" value="2" /></rc_datas>)");

    const std::wstring file = Path(L"rc.xml");
    EXPECT_FALSE(data.LoadFromFile(file.c_str()));
    WriteBytes(file, Narrow(data.ToXml()));
    data.Clear();
    data.ParseParameters(L"b=1|c=3");
    EXPECT_TRUE(data.LoadFromFile(file.c_str()));
    EXPECT_EQ(data.ToParameterString(), LR"(a="<"&"|b="2"|c="3"|)");

    WriteBytes(file, "<rc_datas><rc_data name='c' value='4'/>");
    EXPECT_FALSE(data.LoadFromFile(file.c_str()));
    EXPECT_EQ(data.GetParameter(L"c"), L"3");
}

using ResourceCenter = WindowFixture;

TEST_F(ResourceCenter, TheHostOverridesTheFileAndTheEngineOverridesBoth)
{
    Engine& engine = Start({News(1), News(2).With("subtypelevel1", "Video"), News(3).With("subtypelevel1", "Video")});
    const wchar_t* const parameters = L"height=300|subtypelevel1=Video|msgid=3|runtime=9|appcontext=Other";
    const int result =
        Drive([&] { return engine->InvokeResourceCenter(parameters, kOnRequest, m_parent); },
              [&] {
                  const Page page = Loaded(L"ResourceCenter.htm");
                  EXPECT_EQ(ClientSize(page.Window()), std::pair(640, 300));
                  EXPECT_EQ(GetWindowLongW(page.Window(), GWL_STYLE) & (WS_CAPTION | WS_VISIBLE), WS_VISIBLE);
                  EXPECT_FALSE(IsTopmost(page.Window()));
                  EXPECT_EQ(page.Text(L"title"), L"Tips and resources");
                  EXPECT_EQ(page.Text(L"list"), L"News 2News 3");
                  EXPECT_EQ(page.Run(L"property('runtime') + property('appcontext')"), L"2Paint");

                  engine->SetAppContext(L"Draw");
                  EXPECT_EQ(page.Run(L"property('appcontext')"), L"Draw");

                  // No button is down, so there is nothing to drag.
                  page.Run(L"external.StartRCMoveWindow()");
                  Give(page, L"Cancel?confirm=no&return=42");
              });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(engine.Sink().Calls().at(0), L"OnCommand(Cancel, confirm=no&return=42, 3)");
    EXPECT_TRUE(engine->GetActivityTotal(L"3", L"ResourceCenter", L"View"));
    EXPECT_EQ(engine->GetResourceCenterProperties(), L"");
}

TEST_F(ResourceCenter, WithoutAFileOrAParentItHasTheDefaultSizeAndStaysOnTop)
{
    RemoveAsset("rc_configure");
    Engine& engine = Running();
    const int result = Drive([&] { return engine->InvokeResourceCenter(nullptr, kOnRequest, nullptr); },
                             [] {
                                 const Page page = Loaded(L"ResourceCenter.htm");
                                 EXPECT_EQ(ClientSize(page.Window()), std::pair(770, 650));
                                 EXPECT_TRUE(IsTopmost(page.Window()));
                                 PressCloseBox(page);
                             });
    EXPECT_EQ(result, 0);
}

TEST_F(ResourceCenter, NothingOpensAtLaunchOrWithoutAContainer)
{
    RemoveAsset("rc_container");
    Engine& engine = Running();
    EXPECT_FALSE(engine->IsResourceCenterScheduled(0));
    EXPECT_TRUE(engine->IsResourceCenterScheduled(4));

    WStringEx event;
    EXPECT_EQ(engine->InvokeResourceCenter(L"", 0, m_parent), 0);
    engine->GetTokenValue(TokenId::RuntimeEvent, event);
    EXPECT_EQ(event, L"0");

    EXPECT_EQ(engine->InvokeResourceCenter(L"", kOnRequest, m_parent), -1);
    EXPECT_TRUE(Logged("Resource Center Container file cannot be find."));
}

TEST_F(ResourceCenter, ReleaseFromOneOfItsCommandsEndsIt)
{
    Engine& engine = Start({News(1)});
    const std::weak_ptr<CMessagingSystem> object = engine->KeepAlive();
    engine.Sink().during = [&](const std::wstring&) { engine.Release(); };
    Drive([&] { engine->InvokeResourceCenter(nullptr, kOnRequest, m_parent); },
          [] { Loaded(L"ResourceCenter.htm").Follow(L"vkacmd://StoreParam?a=1"); });
    EXPECT_TRUE(IsWindowEnabled(m_parent));
    EXPECT_TRUE(object.expired());
}
} // namespace
} // namespace test
