#pragma once
// The scripts' "ai" module: "can_bid" and "get_draft_cards". The script
// start enters openAiModule into package.preload["ai"].

struct lua_State;
class RandomSource;

// Registers the table "ai" (also package.loaded["ai"]) and returns no values.
int openAiModule(lua_State* L);

// The source of the module's draws; null restores the C library generator.
// Meant for tests that need repeatable decisions.
void setAiRandomSource(RandomSource* source);
