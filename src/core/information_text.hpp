// The program information: its header lines and seven sections, shared by the /P printout
// and the /? listing, which differ only in headers, page breaks and a few empty lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calward {

enum class InformationForm { Printout, Listing };

constexpr int InformationSectionCount = 7;

// H1: the program's name, version and authoring notice.
std::string informationTitleLine();
// H2 of the printout: the first part, or the second part after its form feed.
std::string printoutPartHeader(bool continued);
// H2 of the listing: "..., <page> of <count>".
std::string listingPageHeader(std::string_view page, std::string_view count);

// The lines of one section (1 to 7) as the given form writes them, without line ends.
std::vector<std::string> informationSection(int section, InformationForm form);

}  // namespace calward
