#pragma once
#include <string>

namespace gq::gql {

// The stylesheet every page of a site shares: pictures shown at whole
// multiples of their pixels, the largest of 1 to `scale` that fits.
std::string siteStylesheet(int scale);

// The one script of a site: the viewer's keys, and the picture fitted to the
// screen's own pixels.
std::string siteScript();

}  // namespace gq::gql
