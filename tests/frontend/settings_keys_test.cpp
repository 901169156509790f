// The settings screen's key section on a bare input: choosing a slot, the key pressed next, Escape,
// and what the editor keeps or drops.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/settings/key_section.h"

namespace {

using platform::Action;
using platform::Key;
using settings_keys::KeySection;
using settings_keys::KeySlot;

// One frame in which `key` goes down (and is let go before the next).
bool press(platform::Input& input, KeySection& section, Key key) {
    // The order matters: end_poll turns the key state into this frame's press, and take_key has to
    // look before the next end_poll makes it old.
    input.set_key(key, true);
    input.end_poll();
    const bool ended = section.take_key(input);
    // Let go and polled again, so that a later press starts from a clean state and counts as new.
    input.set_key(key, false);
    input.end_poll();
    return ended;
}

TEST(SettingsKeySlots, TextsNameAnActionAndASlot) {
    struct Case {
        std::string text;
        std::optional<KeySlot> slot;
    };
    // A name without a colon means slot 0, but a colon with nothing after it is refused.
    // "pause:11" checks that the whole text after the colon counts and not just a valid first
    // digit. Action names are matched with their case.
    const std::vector<Case> cases = {
        {"throttle", KeySlot{Action::throttle, 0}},
        {"throttle:0", KeySlot{Action::throttle, 0}},
        {"steer_left:1", KeySlot{Action::steer_left, 1}},
        {"pause:1", KeySlot{Action::pause, 1}},
        {"pause:2", std::nullopt},
        {"pause:-1", std::nullopt},
        {"pause:", std::nullopt},
        {"pause:11", std::nullopt},
        {"Throttle", std::nullopt},
        {"nitro:0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings_keys::slot_from_text(c.text), c.slot) << c.text;
    }
}

TEST(SettingsKeySection, TheNextKeyPressedIsTheChosenSlotsKey) {
    struct Case {
        const char* name;
        std::string choose;
        std::vector<Key> presses;  // one frame each
        // The keys afterwards, as slot -> key; a nullopt key is an empty slot.
        std::vector<std::pair<KeySlot, std::optional<Key>>> expected;
        // False in all the cases here: a taken key or Escape ends the wait, and an unknown action
        // never starts one.
        bool still_waiting = false;
    };
    // A key already in use is swapped, not duplicated: choosing throttle:0, which holds Up, and
    // pressing Space gives throttle Space and hands Up to the handbrake. A free key such as K
    // simply replaces the old one, and the action's other slot keeps its key.
    const std::vector<Case> cases = {
        {"a free key replaces the slot's key",
         "throttle:1",
         {Key::k},
         {{{Action::throttle, 1}, Key::k}, {{Action::throttle, 0}, Key::up}}},
        {"a key of another action swaps places with it",
         "throttle:0",
         {Key::space},
         {{{Action::throttle, 0}, Key::space}, {{Action::handbrake, 0}, Key::up}}},
        {"the other slot's key swaps within the action",
         "brake:0",
         {Key::s},
         {{{Action::brake, 0}, Key::s}, {{Action::brake, 1}, Key::down}}},
        {"Escape ends the wait and changes nothing",
         "camera:0",
         {Key::escape},
         {{{Action::camera, 0}, Key::c}, {{Action::camera, 1}, std::nullopt}}},
        {"after Escape the next key is not taken",
         "camera:0",
         {Key::escape, Key::k},
         {{{Action::camera, 0}, Key::c}}},
        {"only the first key after choosing counts",
         "pause:1",
         {Key::k, Key::j},
         {{{Action::pause, 1}, Key::k}, {{Action::pause, 0}, Key::p}}},
        {"an unknown action waits for nothing",
         "nitro:0",
         {Key::k},
         {{{Action::throttle, 0}, Key::up}, {{Action::throttle, 1}, Key::w}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Input input;
        KeySection section(input);
        // The result is ignored because one case names an unknown action; the keys checked
        // afterwards show that nothing was chosen.
        section.choose(c.choose);
        for (const Key key : c.presses) {
            // Some presses are meant to be passed over, such as the one after Escape, so the
            // return value is not checked here.
            press(input, section, key);
        }
        EXPECT_EQ(section.waiting_for().has_value(), c.still_waiting);
        for (const auto& [slot, key] : c.expected) {
            EXPECT_EQ(section.editor().key(slot.action, slot.slot), key)
                << platform::action_name(slot.action) << ":" << slot.slot;
        }
        // Nothing drives with the edit until it is saved.
        EXPECT_EQ(input.key_map(), platform::KeyMap::defaults());
    }
}

TEST(SettingsKeySection, WaitsThroughFramesWithoutAKeyAndShowsKeyNames) {
    platform::Input input;
    KeySection section(input);
    ASSERT_TRUE(section.choose("boost:1"));
    input.end_poll();
    // A frame with no key must leave the wait open, not end it.
    EXPECT_FALSE(section.take_key(input));
    // A key held from before the wait is not a new press.
    input.set_key(Key::k, true);
    input.end_poll();
    // The second poll matters: after the first, K is newly down and would be taken; after this one
    // it is merely held.
    input.end_poll();
    EXPECT_FALSE(section.take_key(input));
    input.set_key(Key::k, false);
    input.end_poll();
    // Neither the empty frame nor the held key has used up the wait.
    EXPECT_EQ(section.waiting_for(), (KeySlot{Action::boost, 1}));
    EXPECT_TRUE(press(input, section, Key::f));
    EXPECT_EQ(section.key_text({Action::boost, 1}), "F");
    // A slot without a key gives an empty text.
    EXPECT_EQ(section.key_text({Action::camera, 1}), "");
}

TEST(SettingsKeySection, SaveDrivesWithTheEditAndDiscardDropsIt) {
    platform::Input input;
    {
        KeySection section(input);
        section.choose("throttle:0");
        press(input, section, Key::i);
        EXPECT_TRUE(section.editor().changed());
        section.editor().discard();
        EXPECT_FALSE(section.editor().changed());
        EXPECT_EQ(section.editor().key(Action::throttle, 0), Key::up);
        EXPECT_EQ(input.key_map(), platform::KeyMap::defaults());
    }
    // A second section on the same input starts from the key map that the discarded edit left
    // untouched.
    KeySection section(input);
    section.choose("throttle:0");
    press(input, section, Key::i);
    section.editor().save();  // no settings file: kept in memory only
    EXPECT_EQ(input.key_map().key(Action::throttle, 0), Key::i);
    input.set_key(Key::i, true);
    input.end_poll();
    EXPECT_TRUE(input.action(Action::throttle));
    input.set_key(Key::i, false);
    input.set_key(Key::up, true);
    input.end_poll();
    EXPECT_FALSE(input.action(Action::throttle));
    section.editor().reset_to_defaults();
    EXPECT_TRUE(section.editor().changed());
    EXPECT_EQ(section.editor().draft(), platform::KeyMap::defaults());
}

}  // namespace
