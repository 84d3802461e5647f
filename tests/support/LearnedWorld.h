#pragma once

// A small knowledge base and the turns that teach it, for the tests of the learning
// journal and of taking learning back.
#include "support/Fakes.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace talvir::test {

inline void writeLearningBase(TempWorkDir& work)
{
    work.writeUtf8Lines("Base/Words.Dat", {"ДА^Да.;", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.;"});
    work.writeUtf8Lines("Base/W1.Dat", {"Почему?", "Зачем?"});
    work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
    work.writeUtf8Lines("Base/X.Dat", {"Не груби."});
    work.writeUtf8Lines("Base/Povtor.Dat", {"Ты повторяешься."});
    work.writeUtf8Lines("Base/BigString.Dat", {"Слишком длинно."});
    work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
    work.writeUtf8Lines("Base/Collection.Dat", {});
}

// One turn: the phrase (UTF-8) and the draws it takes (remark, long phrase, reply).
struct ScriptedTurn {
    const char* phrase;
    std::vector<int> draws;
};

// A dialogue of unknown phrases that learns every kind of change: pool lines in both pools,
// new keys, an answer attached to a key that was there before and one attached to a key the
// dialogue itself learned (the reply "Я Саша из Москвы." is drawn from the pool it joined).
inline const std::vector<ScriptedTurn>& teachingDialogue()
{
    static const std::vector<ScriptedTurn> turns{
        {"ну привет", {2, 1, 1}},        // known: "Привет!"
        {"я Саша из Москвы", {2, 1, 0}}, // W2, key, answer of ПРИВЕТ; "Понятно."
        {"а ты кто такой?", {3, 1, 0}},  // W1, key; "Почему?"
        {"просто интересно", {2, 1, 1}}, // W2, key; "Ясно."
        {"очень приятно", {1, 1, 2}},    // W2, key; "Я Саша из Москвы."
        {"и мне тоже приятно", {3, 1, 1}}, // W2, key, answer of Я САША ИЗ МОСКВЫ; "Ясно."
    };
    return turns;
}

struct LearnedFixture : EngineFixture {
    DialogueOutput output{ctx};
    ReplyEngine engine{ctx, output};

    LearnedFixture()
    {
        ctx.configFile.setLines({"a=1", "b=2", "c=3", "Sound effect=No"});
        ctx.state.dialogueId = "D1";
        writeLearningBase(work);
    }
    void say(const std::string& utf8, const std::vector<int>& draws)
    {
        for (const int d : draws)
            random.push(d);
        ASSERT_TRUE(engine.takeTurn(w(utf8)));
        ASSERT_EQ(random.remaining(), 0u) << utf8;
    }
    void hold(const std::vector<ScriptedTurn>& turns)
    {
        for (const auto& t : turns)
            say(t.phrase, t.draws);
    }
    std::map<std::string, std::string> knowledge() const
    {
        std::map<std::string, std::string> files;
        for (const char* name : {"Base/Words.Dat", "Base/W1.Dat", "Base/W2.Dat"})
            files[name] = work.readBytes(name);
        return files;
    }
};

} // namespace talvir::test
