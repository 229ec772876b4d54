// Speech through speech-dispatcher, which Linux screen readers speak
// through. The server reports when each message has been said to its end or
// cancelled; that is how the game knows when what it said has been heard.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sdl/sdl_speech_backends.h"

namespace tarvex::platform::sdl {
namespace {

// The few declarations of libspeechd the game uses, so the build does not
// need its development headers. A connection record starts with its public
// callbacks (libspeechd 0.9 to 0.11).
using SpdCallback = void (*)(size_t messageId, size_t clientId, int state);
struct SpdConnection {
    SpdCallback callbackBegin;
    SpdCallback callbackEnd;
    SpdCallback callbackCancel;
    SpdCallback callbackPause;
    SpdCallback callbackResume;
    void* callbackIndexMark;
};
using SpdOpen2 = SpdConnection* (*)(const char*, const char*, const char*, int mode, void* address, int autospawn,
                                    char** error);
using SpdSay = int (*)(SpdConnection*, int priority, const char* text);
using SpdCancel = int (*)(SpdConnection*);
using SpdClose = void (*)(SpdConnection*);
using SpdSetNotificationOn = int (*)(SpdConnection*, int notification);
using SpdGetVoiceRate = int (*)(SpdConnection*);
using SpdSetVoiceRate = int (*)(SpdConnection*, int rate);
// Threaded mode: the library reads the server's reports on a thread of its
// own and calls the callbacks there.
constexpr int spdModeThreaded = 1;
constexpr int spdPriorityText = 3;
constexpr int spdNotifyBegin = 1, spdNotifyEnd = 2, spdNotifyCancel = 8;
constexpr int spdEventBegin = 0;

// How long start-up waits for the speech server before speaking through the
// synthesiser instead; speech-dispatcher may first have to start its server.
constexpr auto serverAnswerLimit = std::chrono::milliseconds(3000);

struct DispatcherApi {
    SpdOpen2 open2 = nullptr;
    SpdSay say = nullptr;
    SpdCancel cancel = nullptr;
    SpdClose close = nullptr;
    SpdSetNotificationOn setNotificationOn = nullptr;
    SpdGetVoiceRate getVoiceRate = nullptr;
    SpdSetVoiceRate setVoiceRate = nullptr;
};

// The server's rate follows the player's choice as steps added to the rate
// the connection started with (the player's own setting); a rate never
// changed is never sent, so the server's setting stays untouched.
struct ServerRate {
    int base = 0;
    bool sent = false;
};

void followRateChoice(SpdConnection* connection, const DispatcherApi& api, Channel& channel, ServerRate& rate) {
    VoiceChoice choice;
    if (!takeVoiceChoice(channel, choice) || api.setVoiceRate == nullptr) return;
    if (choice.serverRateSteps == 0 && !rate.sent) return;
    api.setVoiceRate(connection, std::clamp(rate.base + choice.serverRateSteps, -100, 100));
    rate.sent = true;
}

// The callbacks carry no pointer of ours; there is one connection.
std::atomic<Channel*> reportedChannel{nullptr};

void messageReport(size_t messageId, size_t, int state) {
    Channel* channel = reportedChannel.load();
    if (channel == nullptr) return;
    std::lock_guard guard(channel->lock);
    channel->endsReported = true;
    if (state != spdEventBegin) channel->lastEndedId = std::max(channel->lastEndedId, static_cast<int64_t>(messageId));
}

// Asks the server for its reports; a server or library that will not send
// them leaves the game on its estimate.
void askForReports(SpdConnection* connection, const DispatcherApi& api, Channel* channel) {
    if (api.setNotificationOn == nullptr) return;
    reportedChannel.store(channel);
    connection->callbackBegin = messageReport;
    connection->callbackEnd = messageReport;
    connection->callbackCancel = messageReport;
    for (int notification : {spdNotifyBegin, spdNotifyEnd, spdNotifyCancel}) api.setNotificationOn(connection, notification);
}

void dispatcherWorker(Channel* channel, DispatcherApi api) {
    char* error = nullptr;
    SpdConnection* connection = api.open2("tarvex", "main", nullptr, spdModeThreaded, nullptr, 1, &error);
    {
        std::lock_guard guard(channel->lock);
        channel->connectDone = true;
        channel->failed = connection == nullptr;
        if (channel->abandoned && connection != nullptr) {
            api.close(connection);
            return;
        }
    }
    channel->wake.notify_all();
    if (connection == nullptr) return;
    askForReports(connection, api, channel);
    ServerRate rate;
    if (api.getVoiceRate != nullptr) rate.base = std::clamp(api.getVoiceRate(connection), -100, 100);
    bool cancel = false, hasText = false;
    std::string text;
    uint64_t generation = 0;
    while (nextRequest(*channel, cancel, hasText, text, generation)) {
        followRateChoice(connection, api, *channel, rate);
        bool ok = true;
        if (cancel) ok = api.cancel(connection) == 0;
        int messageId = 0;
        if (ok && hasText && !text.empty()) {
            messageId = api.say(connection, spdPriorityText, text.c_str());
            ok = messageId >= 0;
        }
        std::lock_guard guard(channel->lock);
        channel->lastSaidId = std::max<int64_t>(channel->lastSaidId, messageId);
        channel->working = false;
        if (!ok) {
            channel->failed = true;
            return;
        }
    }
    reportedChannel.store(nullptr);
    api.close(connection);
}

}  // namespace

Channel* startDispatcher() {
    void* library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        reportNoServer("libspeechd.so.2 could not be loaded");
        return nullptr;
    }
    DispatcherApi api;
    if (!findSymbol(library, "spd_open2", api.open2) || !findSymbol(library, "spd_say", api.say) ||
        !findSymbol(library, "spd_cancel", api.cancel) || !findSymbol(library, "spd_close", api.close)) {
        reportNoServer("libspeechd.so.2 lacks the functions the game uses");
        return nullptr;
    }
    findSymbol(library, "spd_set_notification_on", api.setNotificationOn);
    findSymbol(library, "spd_get_voice_rate", api.getVoiceRate);
    findSymbol(library, "spd_set_voice_rate", api.setVoiceRate);
    auto* channel = new Channel;
    std::thread(dispatcherWorker, channel, api).detach();
    std::unique_lock guard(channel->lock);
    if (!channel->wake.wait_for(guard, serverAnswerLimit, [&] { return channel->connectDone; })) {
        channel->abandoned = true;
        reportNoServer("the server did not answer in time");
        return nullptr;  // the channel stays with the worker, which closes up
    }
    if (channel->failed) {
        reportNoServer("the server could not be reached");
        return nullptr;
    }
    return channel;
}

bool dispatcherSpeaking(Channel& channel, bool estimateRunning) {
    std::lock_guard guard(channel.lock);
    if (channel.textPending || channel.working) return true;
    if (!channel.endsReported) return estimateRunning;
    return channel.lastSaidId > channel.lastEndedId;
}

}  // namespace tarvex::platform::sdl
