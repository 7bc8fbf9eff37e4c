#pragma once
// The draws of the card AI. The game uses the C library generator shared with
// the rest of the program (never seeded here); tests inject their own.

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A non-negative draw, as rand() gives.
  virtual int draw() = 0;
};

class CLibraryRandom : public RandomSource {
 public:
  int draw() override;
  static CLibraryRandom& instance();
};
