#pragma once
// Shared by the answer search and the play choice's own cut search: the
// priority of a group as the source of a cut answer, and the cut itself.

struct CardMove;
struct MoveList;
struct SeatState;

enum class CutPriorities {
  // The answer search's table.
  Answer,
  // The variant used when following an opponent.
  FollowOpponent,
};

// Whether the target is of a kind that can be cut out of a group at all.
bool canCutFor(const CardMove& target);
int cutPriority(CutPriorities table, const CardMove& group, const CardMove& target);

// The groups as cut sources: sorted by value, then by priority (stable).
void orderCutSources(MoveList& sources, CutPriorities table, const CardMove& target);

// The seat's single and pair groups, in group order, as the kicker lists of
// a three-with-kicker target; left empty for any other target.
void collectKickerLists(const SeatState& seat, const CardMove& target, MoveList& singles,
                        MoveList& pairs);

// Tries to cut an answer of the target's kind out of the group; an empty
// move when the group offers none. `singles` and `pairs` are the kicker lists
// of a three-with-kicker target and grow with the group's loose cards.
CardMove cutFromGroup(const CardMove& group, const CardMove& target, MoveList& singles,
                      MoveList& pairs);

// Whether a candidate answers the target: same kind and size, or a bomb or
// the rocket, and higher.
bool answersTarget(const CardMove& candidate, const CardMove& target);
