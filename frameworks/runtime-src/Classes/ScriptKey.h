#pragma once
// The key and sign of the game's encrypted scripts.
//
// The key material (32 hexadecimal digits) is a deployment setting and never
// part of the program: scripts encrypted for a deployment open only with the
// material they were made with. It comes from setScriptKeyMaterial, else from
// the environment variable "TUNEBRIM_SCRIPT_KEY", else from the first line of
// the file that "TUNEBRIM_SCRIPT_KEY_FILE" names. Neither material nor key is
// ever logged.

#include <string>

// Replaces the material and forgets the key derived so far.
void setScriptKeyMaterial(const std::string& material);

// The material from the environment as described above; "" when neither
// variable gives one.
std::string scriptKeyMaterialFromEnvironment();

// The lower-case hex MD5 of the material, derived on first use; "" when no
// material is configured, which leaves encrypted scripts unreadable.
const std::string& getScriptKey();

// "XXTEA", the first bytes of every encrypted script.
const std::string& getScriptSign();
