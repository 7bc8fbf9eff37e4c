#include "lua/AiLuaModule.h"

#include <lua.hpp>

#include <cstdio>
#include <limits>
#include <vector>

#include "BidJudge.h"
#include "PlayChoice.h"
#include "RandomSource.h"

namespace {

RandomSource* gRandom = nullptr;

RandomSource& moduleRandom() { return gRandom ? *gRandom : CLibraryRandom::instance(); }

bool fitsInt(double d) {
  return d >= static_cast<double>(std::numeric_limits<int>::min()) &&
         d < static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
}

// A number truncated toward zero; false for anything else or a number no int
// can hold.
bool readInt(lua_State* L, int index, int& out) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  const double d = lua_tonumber(L, index);
  if (!fitsInt(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// Elements 1..#t that are numbers, truncated toward zero; other values are
// skipped. Fails on a non-table, and as soon as more than `maxCount` numbers
// turn up, so no list can outgrow the tables it is copied into.
bool readIntArray(lua_State* L, int index, size_t maxCount, std::vector<int>& out) {
  if (index > lua_gettop(L) || !lua_istable(L, index)) return false;
  const size_t n = lua_objlen(L, index);
  for (size_t i = 1; i <= n; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i));
    const bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
    int value = 0;
    const bool fits = !isNumber || readInt(L, -1, value);
    lua_pop(L, 1);
    if (!fits) return false;
    if (!isNumber) continue;
    if (out.size() >= maxCount) return false;
    out.push_back(value);
  }
  return true;
}

// A script handing over an impossible table is a bug worth seeing, unlike a
// plain wrong argument, which the module has always answered silently.
void logRejected(const char* function) {
  std::fprintf(stderr,
               "ai.%s: arguments rejected (a card list too long, a code outside 0..53 or "
               "repeated, a seat out of range, or not exactly one landlord)\n",
               function);
}

bool readCardList(lua_State* L, int index, size_t maxCount, std::vector<int>& out,
                  const char* function) {
  if (!lua_istable(L, index)) return false;
  if (readIntArray(L, index, maxCount, out) && isValidCardList(out, maxCount)) return true;
  logRejected(function);
  return false;
}

// A 1-based seat argument stored 0-based; `lowest` is the smallest accepted
// 1-based value.
bool readSeat(lua_State* L, int index, int lowest, int& out) {
  int seat = 0;
  if (!readInt(L, index, seat) || seat < lowest || seat > 3) return false;
  out = seat - 1;
  return true;
}

void setIntField(lua_State* L, const char* key, int value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, key);
}

void pushMove(lua_State* L, const CardMove& move) {
  lua_createtable(L, 0, 4);
  lua_createtable(L, move.count, 0);
  for (int i = 0; i < move.count; ++i) {
    lua_pushinteger(L, move.cards[i]);
    lua_rawseti(L, -2, i + 1);
  }
  lua_setfield(L, -2, "cards");
  setIntField(L, "type", move.type);
  setIntField(L, "weight", move.weight);
  setIntField(L, "max_value", move.max_value);
}

int lua_ai_can_bid(lua_State* L) {
  if (lua_gettop(L) != 2) return 0;
  std::vector<int> cards;
  if (!readCardList(L, 1, kMaxHandCards, cards, "can_bid")) return 0;
  int asked = 0;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const double d = lua_tonumber(L, 2);
    // Out-of-range bids compare as the nearest int; NaN reads as 0.
    if (d == d)
      asked = fitsInt(d) ? static_cast<int>(d)
                         : (d < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
  }
  std::vector<int32_t> hand(cards.begin(), cards.end());
  lua_pushboolean(L, canBid(hand.data(), static_cast<int>(hand.size()), asked, moduleRandom()));
  return 1;
}

bool readDraftRequest(lua_State* L, DraftRequest& r) {
  const char* const kName = "get_draft_cards";
  for (int i = 0; i < 3; ++i)
    if (!readCardList(L, i + 1, kMaxHandCards, r.hands[i], kName)) return false;
  if (!readCardList(L, 4, kMaxPlayedCards, r.played, kName)) return false;
  std::vector<int> roles;
  if (!readIntArray(L, 5, 3, roles) || roles.size() != 3) return false;
  std::copy(roles.begin(), roles.end(), r.roles);
  if (lua_type(L, 6) != LUA_TNUMBER) return false;
  const bool lastSeatFits = readSeat(L, 6, 0, r.lastSeat);
  if (!readCardList(L, 7, kMaxMoveCards, r.lastCards, kName)) return false;
  if (lua_type(L, 8) != LUA_TNUMBER) return false;
  const bool seatFits = readSeat(L, 8, 1, r.seat);
  if (lua_gettop(L) == 9 && !lua_isnil(L, 9)) {
    if (!lua_isboolean(L, 9)) return false;
    r.hint = lua_toboolean(L, 9) != 0;
  }
  if (lastSeatFits && seatFits && isValidDraftRequest(r)) return true;
  logRejected(kName);
  return false;
}

int lua_ai_get_draft_cards(lua_State* L) {
  const int n = lua_gettop(L);
  if (n != 8 && n != 9) return 0;
  DraftRequest request;
  if (!readDraftRequest(L, request)) return 0;
  pushMove(L, chooseDraft(request, moduleRandom()));
  return 1;
}

const luaL_Reg kAiFunctions[] = {
    {"can_bid", lua_ai_can_bid},
    {"get_draft_cards", lua_ai_get_draft_cards},
    {nullptr, nullptr},
};

}  // namespace

int openAiModule(lua_State* L) {
  luaL_register(L, "ai", kAiFunctions);
  lua_pop(L, 1);
  return 0;
}

void setAiRandomSource(RandomSource* source) { gRandom = source; }
