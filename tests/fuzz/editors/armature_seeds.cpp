// Writes the seed corpus of the armature text targets: the smallest
// exports whose bones or displays form cycles, in JSON and in XML, and a
// chain of armatures each shown inside the next, past the nesting limit.
//   build-fuzz/tests/fuzz/editors/fuzz_armature_seeds corpus/
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A bone as JSON: its name, its parent and the armature it displays ("" for none).
std::string jsonBone(const std::string& name, const std::string& parent, const std::string& shows)
{
    // The name comes first and is written even when empty, so each optional member after it can
    // bring its own leading comma. Names are pasted in as they are, with no escaping, so a name
    // given here must not hold a quote or a backslash.
    std::string bone = "{\"name\":\"" + name + "\"";
    if (!parent.empty()) bone += ",\"parent\":\"" + parent + "\"";
    // The reference is by name alone: the text put here matches the name jsonArmature writes for
    // the armature it shows. Reusing the bone's own armature name, as the loop seed does, makes a
    // display that contains itself.
    if (!shows.empty()) bone += ",\"display_data\":[{\"displayType\":1,\"name\":\"" + shows + "\"}]";
    return bone + "}";
}

std::string jsonArmature(const std::string& name, const std::vector<std::string>& bones)
{
    std::string armature = "{\"name\":\"" + name + "\",\"version\":1.1,\"bone_data\":[";
    // The comma goes before every item but the first, so one bone gives no comma and an empty list
    // gives a valid empty array.
    for (size_t i = 0; i < bones.size(); ++i) armature += (i ? "," : "") + bones[i];
    return armature + "]}";
}

std::string jsonExport(const std::vector<std::string>& armatures)
{
    std::string text = "{\"armature_data\":[";
    for (size_t i = 0; i < armatures.size(); ++i) text += (i ? "," : "") + armatures[i];
    return text + "]}";
}

std::string xmlBone(const std::string& name, const std::string& parent, const std::string& shows)
{
    // Unlike in JSON, the parent is an attribute, so it has to go inside the opening tag before
    // the display element is added as a child.
    std::string bone = "<b name=\"" + name + "\"" + (parent.empty() ? "" : " parent=\"" + parent + "\"") + ">";
    if (!shows.empty()) bone += "<d name=\"" + shows + "\" isArmature=\"1\"/>";
    return bone + "</b>";
}

std::string xmlExport(const std::vector<std::pair<std::string, std::string>>& armatures)
{
    std::string text = "<?xml version=\"1.0\"?><skeleton version=\"2.0\"><armatures>";
    // The second half of each pair is bone markup already built by xmlBone, which is why several
    // bones are simply concatenated by the caller.
    for (const auto& [name, bones] : armatures) text += "<armature name=\"" + name + "\">" + bones + "</armature>";
    return text + "</armatures></skeleton>";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::string> chain;
    // Armature chain0 shows chain1, chain1 shows chain2 and so on up to chain39, which shows
    // chain40. No armature has that last name, so the chain ends in an unresolved display and
    // holds no cycle. Its length of 40 has to stay above the reader's nesting limit.
    for (int i = 0; i < 40; ++i) {
        chain.push_back(jsonArmature("chain" + std::to_string(i), {jsonBone("b", "", "chain" + std::to_string(i + 1))}));
    }
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"self_parent.json", jsonExport({jsonArmature("selfparent", {jsonBone("a", "a", "")})})},
        {"mutual_parents.json", jsonExport({jsonArmature("mutual", {jsonBone("a", "b", ""), jsonBone("b", "a", "")})})},
        {"self_display.json", jsonExport({jsonArmature("loop", {jsonBone("a", "", "loop")})})},
        {"mutual_displays.json", jsonExport({jsonArmature("ping", {jsonBone("a", "", "pong")}),
                                             jsonArmature("pong", {jsonBone("a", "", "ping")})})},
        {"display_chain.json", jsonExport(chain)},
        {"self_parent.xml", xmlExport({{"selfparent", xmlBone("a", "a", "")}})},
        {"mutual_parents.xml", xmlExport({{"mutual", xmlBone("a", "b", "") + xmlBone("b", "a", "")}})},
        {"self_display.xml", xmlExport({{"loop", xmlBone("a", "", "loop")}})},
        {"mutual_displays.xml", xmlExport({{"ping", xmlBone("a", "", "pong")}, {"pong", xmlBone("a", "", "ping")}})},
    };
    for (const auto& [name, text] : seeds) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement. The folder must exist already, as opening a stream does not create it.
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << text;
    }
    return 0;
}
