// Everything written to standard output outside the screens: banner, printout, listing, closing box.
#pragma once

#include <string>

namespace calward {

// The texts themselves, for a console other than standard output.
std::string goodDateBannerText();
std::string closingBoxText();

void writeGoodDateBanner();
void writeInformationPrintout();  // /P: continuous, with its two form feeds
void writeInformationListing();   // /?: seven pages with pauses and the override notices
void writeListingClosingLines();  // after the listing, with a good date
void writeClosingBox();

}  // namespace calward
