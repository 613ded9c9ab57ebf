#pragma once

#include "interfaces/IVKACore.h"

#include <cstdint>

class CMessageStorageInfo;
class CVKAOnlineWebServices;
class CZirParamHandler;
class IWorkflowProvider;
class WTokenReplacer;
class WVKACoreBase;
class WVKAScheduleDataIter;
enum class ScheduleRule : std::uint16_t;
enum class ScheduleUnit : std::uint16_t;

// A download job as a page or an update message states it: what CZirParamHandler::Init takes besides the core's own.
struct ZirJobSource
{
    const wchar_t* text = nullptr; // the job parameters document, which need not be terminated
    int length = 0;
    const wchar_t* sourcePath = nullptr; // the file that the text was found in
    bool silent = false;
};

// One rule of a display schedule. An interval or an amount of -1 means none.
struct ScheduleRuleValues
{
    ScheduleRule kind{};
    int interval = -1;
    ScheduleUnit unit{};
    int amount = -1;
};

// What the core of one product offers to the rest of the engine.
//
// A text is copied into a buffer only when the capacity exceeds its length, else the answer is kVkaBufferTooSmall. The
// length is stored either way, so a null buffer asks for it. Code that sees WVKACoreBase can have the texts as strings.
struct IVKA_UIService : IVKACore
{
    // NOLINTBEGIN(bugprone-virtual-near-miss): the reserved operations differ only in their numbers
    virtual int Reserved58() { return 0; }
    virtual int Reserved59() { return 0; }
    virtual int GetLicenseName(wchar_t* buffer, int* length) const = 0;
    virtual int Reserved61() { return 0; }
    virtual int Reserved62() { return 0; }
    virtual int Reserved63() { return 0; }
    virtual int Reserved64() { return 0; }
    virtual int Reserved65() { return 0; }
    virtual int Reserved66() { return 0; }

    // Both folders end with a backslash.
    virtual int GetInstallFolder(wchar_t* buffer, int* length) const = 0;
    virtual int GetLanguageFolder(wchar_t* buffer, int* length) const = 0;
    virtual int Reserved69() { return 0; }

    // Nothing reads the text, so it is not kept.
    virtual void SetAuxText(const wchar_t* /*text*/) {}
    virtual int GetRegPathName(wchar_t* buffer, int* length) const = 0;
    virtual int Reserved72() { return 0; }

    // The number of this launch: one more than the stored "Launches", which the increment advances or sets back to 0.
    virtual unsigned GetLaunchCount() const = 0;
    virtual bool IncrementLaunchCount(bool reset) = 0;

    // Keeps a value that is sent back to the servers. An empty one is deleted.
    virtual void SetServerDataValue(const wchar_t* name, const wchar_t* value) = 0;
    virtual int Reserved76() { return 0; }
    virtual int Reserved77() { return 0; }
    virtual int Reserved78() { return 0; }
    virtual int Reserved79() { return 0; }

    // True when there is a title and it was copied.
    virtual bool GetProductTitle(wchar_t* buffer, int* length) const = 0;

    // Prepares the job with the handler, writes its parameter file and starts the download manager that lies beside
    // this library. A job that cannot be prepared starts nothing.
    virtual void LaunchZIREXE(CZirParamHandler* handler, const ZirJobSource& job, bool noWait) = 0;

    // Prepares the job with the handler, under the download manager's own key, and answers whether it needs an account.
    virtual bool IsDownloadSignInRequired(CZirParamHandler* handler, const ZirJobSource& job) = 0;
    virtual int Reserved83() { return 0; }

    // Belongs to the core; may be null.
    virtual IWorkflowProvider* GetMessageWorkflow() = 0;

    // Whether a kind of UI was launched since the engine started, by each of the three launch records.
    virtual bool IsUILaunched(int kind) const = 0;
    virtual bool IsUILaunched3(int kind) const = 0;
    virtual int Reserved87() { return 0; }
    virtual int Reserved88() { return 0; }

    // Starts the download manager of a folder, and answers as the free function of this name does.
    virtual int LaunchZIREXE(const wchar_t* folder, const wchar_t* commandLine, bool wait) = 0;

    // Initialises a secondary core with the language folder and the resource DLL of the main core.
    using IVKACore::Init;
    virtual bool Init(WVKACoreBase* mainCore, const RuntimeCoreValues& values, IVKA_UIBase* ui) = 0;
    virtual bool Reserved91() { return false; }
    virtual int Reserved92() { return 0; }

    // The object stays its creator's.
    virtual IVKA_UIService* SetOnlineWebServices(CVKAOnlineWebServices* services) = 0;
    virtual int Reserved94() { return 0; }
    virtual int Reserved95() { return 0; }
    virtual int Reserved96() { return 0; }

    // Stores the rule for a stage of the schedule, which is first opened below the path when it holds no records.
    virtual bool SetScheduleRecord(const wchar_t* path, int stage, WVKAScheduleDataIter* schedule,
                                   const ScheduleRuleValues& rule) = 0;
    virtual bool IsUILaunched2(int kind) const = 0;
    virtual int Reserved99() { return 0; }

    // Both belong to the core, are never null, and may be used on any thread.
    virtual WTokenReplacer* GetTokenReplacer() = 0;
    virtual CMessageStorageInfo* GetMessageStorageInfo() = 0;
    // NOLINTEND(bugprone-virtual-near-miss)

protected:
    ~IVKA_UIService() = default;
};
