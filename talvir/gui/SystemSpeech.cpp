/*
 * Runs Qt's text-to-speech on a dedicated thread behind the SpeechEngine interface. Every public
 * call posts a closure to a worker object in that thread, and the closures share a
 * reference-counted Shared block holding the engine, the probed offer, waiting probe callbacks and
 * the failure callback. start() creates the thread lazily, and its first posted work opens the
 * engine. The queued calls run in order, so anything posted later finds the engine open. Answers
 * return to callers by a queued call on their context object, or directly when no context is
 * given.
 */
#include "talvir/gui/SystemSpeech.h"

#include "qtplatform/QtText.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace talvir::gui {

QString speechInstallHint(SpeechOffer::Status status)
{
    switch (status) {
    case SpeechOffer::Status::Ready:
        return {};
    case SpeechOffer::Status::NoEngine:
        return QStringLiteral("Озвучивание недоступно: установите пакеты speech-dispatcher, "
                              "speech-dispatcher-espeak-ng и qt6-speech-speechd-plugin.");
    case SpeechOffer::Status::NoRussianVoice:
        return QStringLiteral("Нет русского голоса: установите пакеты "
                              "speech-dispatcher-espeak-ng и espeak-ng-data.");
    }
    return {};
}

// What the caller's thread and the speech thread share. The work handed to the thread holds
// it too, so an engine that never answers cannot leave that work pointing at nothing.
struct SystemSpeech::Shared {
    QTextToSpeech* engine = nullptr; // made, used and destroyed in the speech thread
    bool ready = false;              // the engine has a Russian voice; speech thread only

    std::mutex mutex; // guards what follows
    std::optional<SpeechOffer> offer;
    std::vector<std::pair<QObject*, std::function<void(const SpeechOffer&)>>> waiting;
    QObject* failureContext = nullptr;
    std::function<void(const QString&)> failed;
    bool failureTold = false;

    // Raised in the caller's thread before the line is posted and lowered in the speech thread
    // once it is handed to the engine; waitUntilSaid reads it with speaking.
    std::atomic<int> pending{0}; // lines handed over and not yet begun
    std::atomic<bool> speaking{false};

    // The waiting list is swapped out under the lock and the callbacks are delivered after it is
    // released. Because offer is already set, any later probe answers at once instead of waiting.
    void publish(const SpeechOffer& found)
    {
        std::vector<std::pair<QObject*, std::function<void(const SpeechOffer&)>>> callers;
        {
            const std::lock_guard<std::mutex> hold(mutex);
            offer = found;
            callers.swap(waiting);
        }
        for (auto& [context, known] : callers)
            deliver(context, [known, found] { known(found); });
    }

    // Told at most once. While no callback is registered the failure is dropped without marking it
    // told, so a later failure can still be told after onFailure.
    void fail(const QString& message)
    {
        QObject* context = nullptr;
        std::function<void(const QString&)> tell;
        {
            const std::lock_guard<std::mutex> hold(mutex);
            if (failureTold || !failed)
                return;
            failureTold = true;
            context = failureContext;
            tell = failed;
        }
        deliver(context, [tell, message] { tell(message); });
    }

    // With no context the call runs in the current thread, which here is the speech thread.
    static void deliver(QObject* context, std::function<void()> call)
    {
        if (context)
            QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
        else
            call();
    }

    // Starts the engine and looks for a Russian voice.
    void open()
    {
        engine = new QTextToSpeech();
        QObject::connect(
            engine, &QTextToSpeech::stateChanged, engine,
            [this](QTextToSpeech::State state) { speaking = state == QTextToSpeech::Speaking; });
        QObject::connect(engine, &QTextToSpeech::errorOccurred, engine,
                         [this](QTextToSpeech::ErrorReason, const QString& text) {
                             speaking = false;
                             fail(text);
                         });
        SpeechOffer found;
        // An engine in the Error state from the start counts as no engine: the failure is told,
        // and an offer with no voices is published so waiting probes still get an answer.
        if (engine->state() == QTextToSpeech::Error) {
            found.status = SpeechOffer::Status::NoEngine;
            fail(engine->errorString());
            publish(found);
            return;
        }
        QLocale russian;
        bool hasRussian = false;
        for (const QLocale& locale : engine->availableLocales()) {
            if (locale.language() != QLocale::Russian)
                continue;
            // Russian of Russia first, where the engine has it.
            if (!hasRussian || locale.territory() == QLocale::Russia)
                russian = locale;
            hasRussian = true;
        }
        if (hasRussian) {
            // The locale is set before listing voices, since availableVoices lists those of the
            // current locale.
            engine->setLocale(russian);
            for (const QVoice& voice : engine->availableVoices())
                if (voice.locale().language() == QLocale::Russian)
                    found.voices << voice.name();
        }
        // A Russian locale with no Russian voice still gives NoRussianVoice, and ready stays
        // false, so say, stop and apply do nothing on the engine.
        ready = !found.voices.isEmpty();
        found.status = ready ? SpeechOffer::Status::Ready : SpeechOffer::Status::NoRussianVoice;
        publish(found);
    }
};

SystemSpeech::SystemSpeech() : m_shared(std::make_shared<Shared>()) {}

SystemSpeech::~SystemSpeech()
{
    if (!m_thread)
        return;
    QThread* thread = m_thread;
    // The engine is stopped and destroyed inside the speech thread, where it was made; quitting
    // the thread is the last step of that same work.
    post([thread](Shared& shared) {
        if (shared.engine)
            shared.engine->stop();
        delete shared.engine;
        shared.engine = nullptr;
        thread->quit();
    });
    // An engine that hangs is left behind rather than holding up the program's end.
    if (thread->wait(3000)) {
        delete m_worker;
        delete thread;
    }
}

bool SystemSpeech::installed() const
{
    // Cached in the mutable optional on the first call; later calls do not ask Qt again.
    if (!m_installed)
        m_installed = !QTextToSpeech::availableEngines().isEmpty();
    return *m_installed;
}

void SystemSpeech::start()
{
    if (m_thread)
        return;
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker = new QObject();
    // The worker is moved to the thread before the thread starts, so every closure posted to it
    // runs in the speech thread.
    m_worker->moveToThread(m_thread);
    m_thread->start();
    post([](Shared& shared) { shared.open(); });
}

void SystemSpeech::post(std::function<void(Shared&)> work)
{
    // The closure captures the shared pointer by value, so the block outlives this object for as
    // long as work is queued.
    QMetaObject::invokeMethod(
        m_worker, [shared = m_shared, work = std::move(work)] { work(*shared); },
        Qt::QueuedConnection);
}

void SystemSpeech::say(const std::string& text)
{
    if (!installed())
        return;
    start();
    // Counted before posting so that waitUntilSaid cannot see an idle state while the line is
    // still in the queue.
    ++m_shared->pending;
    post([line = toQt(text)](Shared& shared) {
        // Without a Russian voice the line is dropped, but pending is still lowered so waiting can
        // end.
        if (shared.ready) {
            // Set at once rather than waiting for stateChanged, so the moment before the engine
            // reports Speaking does not look idle.
            shared.speaking = true;
            shared.engine->say(line);
        }
        --shared.pending;
    });
}

void SystemSpeech::stop()
{
    if (!m_thread)
        return; // nothing was ever said
    // Only if the thread was ever started; otherwise there is nothing to cut off.
    post([](Shared& shared) {
        if (shared.ready)
            shared.engine->stop();
    });
}

void SystemSpeech::probe(QObject* context, std::function<void(const SpeechOffer&)> known)
{
    // With no engine installed the answer comes at once, in the caller's thread, whatever the
    // context.
    if (!installed()) {
        known(SpeechOffer{SpeechOffer::Status::NoEngine, {}});
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(m_shared->mutex);
        // The check and the enqueue share one lock with publish, so an offer cannot arrive between
        // them and leave the callback waiting forever. When the offer exists, known stays set and
        // is answered after the lock is released.
        if (!m_shared->offer) {
            m_shared->waiting.emplace_back(context, std::move(known));
            known = nullptr;
        }
    }
    if (known) {
        const SpeechOffer offer = *m_shared->offer; // set once, never changed after
        known(offer);
        return;
    }
    // Starting is needed only when the caller waits. The open that start posts ends with publish,
    // which delivers the answer.
    start();
}

void SystemSpeech::apply(const SpeechChoice& choice)
{
    if (!installed())
        return;
    start();
    post([choice](Shared& shared) {
        if (!shared.ready)
            return;
        // The voice is matched by name. When no voice matches, as with the empty default name, the
        // engine keeps the voice it had.
        for (const QVoice& voice : shared.engine->availableVoices())
            if (voice.name() == choice.voice)
                shared.engine->setVoice(voice);
        // Maps the dialog's ranges onto Qt's: rate 5 becomes 0.5 in -1..1, and volume 80 becomes
        // 0.8 in 0..1.
        shared.engine->setRate(qBound(-10, choice.rate, 10) / 10.0);
        shared.engine->setVolume(qBound(0, choice.volume, 100) / 100.0);
    });
}

void SystemSpeech::onFailure(QObject* context, std::function<void(const QString&)> failed)
{
    const std::lock_guard<std::mutex> hold(m_shared->mutex);
    // Replaces any earlier callback. failureTold is never reset, so once a failure has been told
    // no later one is.
    m_shared->failureContext = context;
    m_shared->failed = std::move(failed);
}

bool SystemSpeech::waitUntilSaid(std::chrono::milliseconds limit)
{
    // Never started means nothing was ever handed over.
    if (!m_thread)
        return true;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + limit;
    // The engine tells that a line began a moment after it was handed over, and a line cut
    // off tells that it ended: quiet counts once it has lasted a little while.
    constexpr auto kQuietFor = std::chrono::milliseconds(400);
    // Polls every 20 ms. quietSince is reset only when idleness begins, so any activity restarts
    // the 400 ms count. Even when idle from the start, it returns only after 400 ms, and a limit
    // below that always gives false.
    auto quietSince = Clock::now();
    bool quiet = false;
    while (Clock::now() < end) {
        const bool idle = m_shared->pending == 0 && !m_shared->speaking;
        if (idle && !quiet)
            quietSince = Clock::now();
        quiet = idle;
        if (quiet && Clock::now() - quietSince >= kQuietFor)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace talvir::gui
