#pragma once
// The rules on single moves: what kind a set of cards forms, whether one move
// beats another, and the coarse strength judgements.

struct CardMove;

// Sets type, weight and max_value on a match; leaves the move untouched and
// returns false when no kind matches.
bool classifyMove(CardMove& move);
bool canBeat(const CardMove& a, const CardMove& b, bool allowBombs);
bool isBigMove(const CardMove& move);
bool isSmallMove(const CardMove& move);
