/*
 * Builds the configuration files of several bulletin board packages in memory, so that tests can
 * set up a board without the package. The binary ones start as NULs in their full size, and the
 * put helpers then overwrite fields at fixed offsets, so a field that isn't written reads as zero
 * or empty. The text ones are joined from literal pieces, with the caller's values put in
 * unescaped.
 */
#include "support/board_fixtures.h"

namespace quorbel::testing {
namespace {

void put_bytes(std::string& record, std::size_t offset, const std::string& bytes) {
  // Swaps equal lengths, so later offsets hold as long as the bytes end inside the record; beyond
  // its end the string would grow.
  record.replace(offset, bytes.size(), bytes);
}

void put_pascal(std::string& record, std::size_t offset, const std::string& text) {
  // The length takes one byte, so a text can have at most 255 characters, and fewer where the next
  // field starts sooner.
  record[offset] = static_cast<char>(text.size());
  put_bytes(record, offset + 1, text);
}

void put_le(std::string& record, std::size_t offset, std::uint32_t value, int bytes) {
  // Lowest byte first: 0x1234 in two bytes is stored as 34 12. Four bytes are the most a 32-bit
  // value can fill.
  for (int k = 0; k < bytes; ++k) record[offset + k] = static_cast<char>(value >> (8 * k));
}

}  // namespace

std::string synchronet_main_cnf(const std::string& name, const std::vector<std::string>& node_dirs,
                                const std::string& data_dir, std::uint32_t sys_misc) {
  const std::size_t nodes = node_dirs.size();
  // Each node adds a 64-byte slot and moves what follows. With two nodes the directories are at
  // 229 and 293, the data directory at 357, sys_misc at 679, and the size is 728.
  std::string cnf(600 + 64 * nodes, '\0');
  put_bytes(cnf, 0, name);
  put_le(cnf, 227, static_cast<std::uint32_t>(nodes), 2);
  for (std::size_t k = 0; k < nodes; ++k) put_bytes(cnf, 229 + 64 * k, node_dirs[k]);
  put_bytes(cnf, 229 + 64 * nodes, data_dir);
  put_le(cnf, 551 + 64 * nodes, sys_misc, 4);
  return cnf;
}

std::string mystic_config(const std::string& version, const std::string& system_path,
                          const std::string& data_path, const std::string& text_path,
                          const std::string& bbs_name) {
  std::string config(5282, '\0');
  put_pascal(config, 0, version);
  // The next field starts at 98, which leaves room for the length byte and 80 characters.
  put_pascal(config, 17, system_path);
  put_pascal(config, 98, data_path);
  put_pascal(config, 827, text_path);
  put_pascal(config, 989, bbs_name);
  config[1903] = 1;  // UserDateType: MM/DD/YY
  return config;
}

std::string mystic_theme(const std::string& file_name, const std::string& text_path,
                         std::uint32_t flags) {
  std::string theme(768, '\0');
  put_le(theme, 0, flags, 4);
  put_pascal(theme, 4, file_name);
  put_pascal(theme, 66, text_path);
  return theme;
}

std::string wwiv_config_dat(const std::string& gfiles_dir, const std::string& data_dir,
                            const std::string& system_name, std::int16_t user_record_length) {
  std::string config(5660, '\0');
  // These texts have no length byte; the NULs already in the buffer end them. From 123 to 204 that
  // allows 80 characters and a NUL.
  put_bytes(config, 123, gfiles_dir);
  put_bytes(config, 204, data_dir);
  put_bytes(config, 772, system_name);
  put_le(config, 5313, static_cast<std::uint16_t>(user_record_length), 2);
  return config;
}

std::string wwiv_config_json(const std::string& system_name, const std::string& data_dir,
                             const std::string& gfiles_dir, int version) {
  // A backslash in a path has to come in already doubled, as JSON requires.
  return "{\n    \"version\": " + std::to_string(version) +
         ",\n    \"config\": {\n        \"systemname\": \"" + system_name +
         "\",\n        \"sysopname\": \"The Sysop\",\n        \"datadir\": \"" + data_dir +
         "\",\n        \"gfilesdir\": \"" + gfiles_dir +
         "\",\n        \"menudir\": \"gfiles/menus/\",\n        \"maxusers\": 500\n    }\n}\n";
}

std::string renegade_config(const std::string& data_path, const std::string& misc_path,
                            const std::string& bbs_name, std::size_t size) {
  // The size must reach past the board name, which starts at 808.
  std::string config(size, '\0');
  put_pascal(config, 275, data_path);
  put_pascal(config, 316, misc_path);
  put_pascal(config, 808, bbs_name);
  return config;
}

std::string remoteaccess_config(const std::string& msg_base_path, const std::string& text_path,
                                const std::string& system_name, std::size_t size) {
  std::string config(size, '\0');
  // The offsets run against the parameter order: the text path lies before the message base path.
  put_pascal(config, 812, text_path);
  put_pascal(config, 995, msg_base_path);
  put_pascal(config, 1258, system_name);
  return config;
}

std::string enigma_config_hjson(const std::string& board_name, const std::string& extra) {
  // The board name stands unquoted, so it ends at the line break. The extra text lands inside the
  // outer braces and must bring its own line end.
  return "// ENiGMA½ configuration: see the documentation for every key.\n"
         "{\n"
         "    general: {\n"
         "        // The name shown to callers\n"
         "        boardName: " +
         board_name +
         "\n"
         "        prettyBoardName: '|08XXXXX'\n"
         "    }\n"
         "\n"
         "    /* Logging, as the template leaves it */\n"
         "    logging: {\n"
         "        rotatingFile: {\n"
         "            level: info\n"
         "        }\n"
         "    }\n"
         "\n"
         "    loginServers: {\n"
         "        telnet: {\n"
         "            port: 8888,\n"
         "            enabled: true\n"
         "        }\n"
         "    }\n" +
         extra + "}\n";
}

}  // namespace quorbel::testing
