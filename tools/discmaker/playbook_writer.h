// The playbook of the stand-in disc: DATAGAME/PLAYBOOK.BIN, 31 team entries of four plays of four
// variants, written from the readable playbook tables/playbook.txt with the tool's own layout.
#pragma once
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"

namespace dm {

constexpr size_t kPlaybookBytes = 82956;  // team 31 x 2,676: head 4, play 4 x 668
constexpr size_t kPlaybookTeamBytes = 2676, kPlaybookPlayBytes = 668, kPlaybookVariantBytes = 146;
constexpr size_t kPlaybookStepBytes = 23;

// Byte offset of a variant, and of one of its steps.
size_t playbookVariantOffset(int team, int play, int variant);
size_t playbookStepOffset(int team, int play, int variant, int step);

// The order words of the readable playbook and their codes (-1 for an unknown word).
int playbookOrderCode(const std::string &word);

// Parses the readable playbook and lays the file out; false with the line number and the reason.
bool parsePlaybook(const std::string &text, Bytes &out, std::string &why);
// The repository's playbook.
bool loadPlaybook(Bytes &out, std::string &why);

// The tool's check of the file: its size and every field's range.
std::vector<std::string> checkPlaybookFile(const std::string &rel, const Bytes &bytes);

// Adds the file below the data folder.
void addPlaybookFile(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
