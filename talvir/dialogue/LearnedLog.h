#pragma once

#include "common/WorkDir.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvir {

class Transaction;

// One change that learning made, as "Base\Learned.log" keeps it: one Windows-1251 line
//   2026-12-15 14:05:09|20261215-140509-4242-1|key|Base\Words.Dat:57|МЕНЯ ЗОВУТ САША
// the moment, the dialogue it came from, the kind, the file with the line where the change
// stood, and the text. Learned text never holds "|" (a reserved character), so the fields
// split without quoting.
//   pool        the phrase appended to the pool (W1.Dat, W2.Dat)
//   key         a new key line "KEY^" appended to Words.Dat (the text is the key)
//   answer      a phrase attached as an answer: "KEY^phrase"; the line is where the key's
//               line stood before it moved to the end
//   collection  a rude phrase collected in Collection.Dat as ">>> " and the phrase
//   undo        a change taken back: its text is the undone record's moment, dialogue, kind
//               and text, and its file field the undone record's
struct LearnedRecord {
    enum class Kind { Pool, Key, Answer, Collection, Undo };

    LearnedRecord() = default;
    LearnedRecord(std::string time, std::string dialogue, Kind kind, std::string file,
                  std::size_t line, std::string text)
        : time(std::move(time)), dialogue(std::move(dialogue)), kind(kind), file(std::move(file)),
          line(line), text(std::move(text))
    {
    }

    std::string time;
    std::string dialogue;
    Kind kind = Kind::Pool;
    std::string file; // as the program spells it: "Base\W2.Dat"
    std::size_t line = 0;
    std::string text;
    // An undo record: the record it took back (moment, dialogue, kind and text; the file
    // and line are this record's own).
    std::string undoneTime;
    std::string undoneDialogue;
    Kind undoneKind = Kind::Pool;

    std::size_t order = 0; // its line in the journal, from 1: later records are newer

    std::string toLine() const;
    // The record of a line; false for a line that is no record.
    static bool fromLine(std::string_view line, LearnedRecord& record);

    // Two records of the same change (order aside).
    bool sameChange(const LearnedRecord& other) const;
    // The undo record that takes this one back.
    LearnedRecord undoneBy(std::string time, std::string dialogue) const;
};

std::string_view kindName(LearnedRecord::Kind kind);

// What a user may still take back: one dialogue's records, newest first.
struct LearnedDialogue {
    std::string dialogue;
    std::vector<LearnedRecord> records;
};

class LearnedLog {
public:
    static constexpr std::string_view kName = "Base\\Learned.log";

    // Every record of the journal, in the order written (a missing journal has none; lines
    // that are no records are passed over).
    static std::vector<LearnedRecord> read(const WorkDir& dir);
    static std::vector<LearnedRecord> parse(std::string_view bytes);

    // The records not taken back yet, newest first, undo records left out.
    static std::vector<LearnedRecord> offered(const std::vector<LearnedRecord>& all);
    // Grouped by dialogue, the dialogue with the newest record first; only records whose
    // text, file or dialogue holds `filter` (letter case aside), all when it is empty.
    static std::vector<LearnedDialogue> grouped(const std::vector<LearnedRecord>& offered,
                                                std::string_view filter = {});

    // Stages the journal with these records appended, in a transaction that holds kName:
    // the bytes already there are kept as they are.
    static void append(Transaction& tx, const WorkDir& dir,
                       const std::vector<LearnedRecord>& records);
};

} // namespace talvir
