/*
 * Runs scripted changes on a SlotTable and a std::map side by side and compares the two after each
 * step, so the map serves as the expected result. The scripts are plain data: one loop turns a
 * step into the same call on both containers, checks that the two return values agree, and hands
 * both to expect_same. A second test leaves the map out and checks copying, moving and equality
 * with literal values.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/slot_table.h"

using circuito_data::SharedText;
using circuito_data::SlotTable;

namespace {

// The slot table stands in for a std::map<std::int32_t, std::string>: after every step of a
// sequence it must hold what the map holds, in the same order.
struct Step {
    // Index goes through operator[], Insert through insert, Assign through insert_or_assign and
    // Erase through erase by key.
    enum Kind { Index, Insert, Assign, Erase } kind;
    std::int32_t slot;
    // Null for Erase, which reads no text, and for an Index step that only reads the slot. Insert
    // and Assign need a real string, since a std::string is built from it.
    const char* text;
};

void expect_same(const SlotTable& table, const std::map<std::int32_t, std::string>& map,
                 const std::string& where) {
    // The sizes must agree before the loop: it advances m once per table entry and would run past
    // map.end() if the table held more.
    ASSERT_EQ(table.size(), map.size()) << where;
    auto m = map.begin();
    for (const auto& [slot, text] : table) {
        EXPECT_EQ(slot, m->first) << where;
        EXPECT_EQ(text, m->second) << where;
        ++m;
    }
    // Looks past both ends of the 0 to 10 that most scripts use, so absent slots are tested too.
    // Slot -2 lies outside this range and is compared by the iteration above alone.
    for (std::int32_t r = -1; r <= 12; ++r) {
        EXPECT_EQ(table.contains(r), map.count(r) == 1) << where << " slot " << r;
        if (map.count(r) == 1) {
            EXPECT_EQ(table.at(r), map.at(r)) << where << " slot " << r;
            EXPECT_EQ(table.find(r)->second, map.at(r)) << where << " slot " << r;
        } else {
            EXPECT_EQ(table.find(r), table.end()) << where << " slot " << r;
            EXPECT_THROW(table.at(r), std::out_of_range) << where << " slot " << r;
        }
    }
}

TEST(SlotTable, EverySequenceOfChangesLeavesWhatAMapWouldHold) {
    // clang-format off
    const std::vector<std::vector<Step>> sequences = {
        // The catalogue's six slots, filled in order and out of order.
        {{Step::Index, 1, "A.E1"}, {Step::Index, 2, "A.E2"}, {Step::Index, 3, "A.E3"},
         {Step::Index, 4, "A.E4"}, {Step::Index, 5, "A.E5"}, {Step::Index, 6, "A.E6"}},
        {{Step::Insert, 6, "A6"}, {Step::Insert, 1, "A1"}, {Step::Insert, 4, "A4"},
         {Step::Insert, 2, "A2"}, {Step::Insert, 5, "A5"}, {Step::Insert, 3, "A3"}},
        // insert keeps a slot's text, insert_or_assign and operator[] replace it.
        {{Step::Insert, 1, "first"}, {Step::Insert, 1, "second"}, {Step::Assign, 2, "x"},
         {Step::Assign, 2, "y"}, {Step::Index, 1, "third"}},
        // More slots than fit inside the table, then back below, with removals in the middle.
        {{Step::Index, 5, "e"}, {Step::Index, 3, "c"}, {Step::Index, 9, "i"}, {Step::Index, 1, "a"},
         {Step::Index, 7, "g"}, {Step::Index, 2, "b"}, {Step::Index, 8, "h"}, {Step::Index, 0, "zero"},
         {Step::Erase, 7, nullptr}, {Step::Erase, 0, nullptr}, {Step::Erase, 4, nullptr},
         {Step::Erase, 9, nullptr}, {Step::Index, 6, "f"}, {Step::Index, 10, "j"}, {Step::Erase, 1, nullptr},
         {Step::Erase, 2, nullptr}, {Step::Erase, 3, nullptr}, {Step::Erase, 5, nullptr},
         {Step::Erase, 6, nullptr}, {Step::Erase, 8, nullptr}, {Step::Erase, 10, nullptr}},
        // A slot read through operator[] that was missing is there afterwards, empty.
        {{Step::Index, 3, nullptr}, {Step::Index, -2, "negative"}},
    };
    // clang-format on
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        SlotTable table;
        std::map<std::int32_t, std::string> map;
        for (std::size_t p = 0; p < sequences[s].size(); ++p) {
            const Step& step = sequences[s][p];
            switch (step.kind) {
                case Step::Index:
                    if (step.text != nullptr) {
                        table[step.slot] = step.text;
                        map[step.slot] = step.text;
                    } else {
                        // The read itself creates the slot. The bare map[step.slot] below does the
                        // same to the map, otherwise expect_same would find sizes 1 and 0.
                        EXPECT_TRUE(table[step.slot].empty());
                        map[step.slot];
                    }
                    break;
                case Step::Insert:
                    // second tells whether a slot was added: inserting slot 1 twice gives true and
                    // then false, and the text stays "first".
                    EXPECT_EQ(table.insert({step.slot, step.text}).second,
                              map.insert({step.slot, step.text}).second);
                    break;
                case Step::Assign:
                    EXPECT_EQ(table.insert_or_assign(step.slot, step.text).second,
                              map.insert_or_assign(step.slot, step.text).second);
                    break;
                case Step::Erase:
                    // Both return the number of slots removed, so erasing slot 4, which that
                    // script never filled, must give 0.
                    EXPECT_EQ(table.erase(step.slot), map.erase(step.slot));
                    break;
            }
            expect_same(table, map, "sequence " + std::to_string(s) + " step " + std::to_string(p));
        }
    }
}

TEST(SlotTable, ACopyIsItsOwnValueAndEqualsOnlyTheSameSlots) {
    for (const std::int32_t slots : {3, 6, 9}) {  // inside the table and beyond it
        SlotTable original;
        for (std::int32_t r = 1; r <= slots; ++r) {
            original[r] = "A" + std::to_string(r);
        }
        SlotTable copy = original;
        EXPECT_EQ(copy, original);
        // One change of text and one removal, both on the copy. The original must still show A1,
        // A2 and its full size, which fails if the two share storage that can be written.
        copy[1] = "changed";
        copy.erase(2);
        EXPECT_FALSE(copy == original);
        EXPECT_EQ(original.at(1), "A1");
        EXPECT_EQ(original.at(2), "A2");
        EXPECT_EQ(original.size(), static_cast<std::size_t>(slots));

        // The moved-to table must carry the edits made to copy, not the original's content. From
        // here on copy is not read again.
        SlotTable moved = std::move(copy);
        EXPECT_EQ(moved.at(1), "changed");
        EXPECT_FALSE(moved.contains(2));
    }
    // The order in the initialiser does not count. The three checks after it differ in one thing
    // each: the text, the slot, and one table being the start of a longer one.
    EXPECT_EQ((SlotTable{{2, "b"}, {1, "a"}}), (SlotTable{{1, "a"}, {2, "b"}}));
    EXPECT_FALSE((SlotTable{{1, "a"}}) == (SlotTable{{1, "b"}}));
    EXPECT_FALSE((SlotTable{{1, "a"}}) == (SlotTable{{2, "a"}}));
    EXPECT_FALSE((SlotTable{{1, "a"}}) == (SlotTable{{1, "a"}, {2, "b"}}));
}

}  // namespace
