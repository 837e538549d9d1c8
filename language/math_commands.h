// The math module's commands, its random-number generator, and the arithmetic
// helpers compiled code calls for a few operators, as native functions.
#pragma once

namespace vantor {

namespace math {
float Sin(float degrees);
float Cos(float degrees);
float Tan(float degrees);
float ASin(float x);
float ACos(float x);
float ATan(float x);
float ATan2(float y, float x);
float Sqr(float x);
float Floor(float x);
float Ceil(float x);
float Exp(float x);
float Log(float x);
float Log10(float x);
float Rnd(float from, float to);
int Rand(int from, int to);
void SeedRnd(int seed);
int RndSeed();
}  // namespace math

// Arithmetic helpers (_kzAbs, _kzSgn, _kzMod, _kzFAbs, _kzFSgn, _kzFMod, _kzFPow).
int kzAbs(int x);
int kzSgn(int x);
int kzMod(int a, int b);
float kzFAbs(float x);
float kzFSgn(float x);
float kzFMod(float a, float b);
float kzFPow(float a, float b);

}  // namespace vantor
