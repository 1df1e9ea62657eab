#pragma once

namespace gq::gql {

// The usage line and the --help text of gql and of each subcommand.
struct HelpText {
  const char* name;
  const char* usage;
  const char* help;
};

extern const HelpText kGqlHelp;
extern const HelpText kNewHelp, kMakeHelp, kCheckHelp, kMapHelp, kShowHelp, kExportHelp, kSiteHelp;

}  // namespace gq::gql
