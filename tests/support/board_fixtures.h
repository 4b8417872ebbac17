// The settings files of BBS packages, written from their published layouts
// for tests: Synchronet's main.ini and main.cnf, Mystic's mystic.dat and
// theme.dat, WWIV's config.dat and config.json, ENiGMA's config.hjson,
// Renegade's RENEGADE.DAT, RemoteAccess's CONFIG.RA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorbel::testing {

// main.cnf of 3.19: name at 0, the node count at 227, the node paths from
// 229, then data_dir and the sys_misc flags, whose offsets follow the nodes.
std::string synchronet_main_cnf(const std::string& name, const std::vector<std::string>& node_dirs,
                                const std::string& data_dir, std::uint32_t sys_misc);

// One packed RecConfig of Mystic 1.10 (5282 bytes): DataChanged (the
// version), SystemPath, DataPath, TextPath, BBSName, UserDateType.
std::string mystic_config(const std::string& version, const std::string& system_path,
                          const std::string& data_path, const std::string& text_path,
                          const std::string& bbs_name);
// One 768-byte RecTheme: Flags, FileName, TextPath.
std::string mystic_theme(const std::string& file_name, const std::string& text_path,
                         std::uint32_t flags = 0x08);

// WWIV's binary configrec: gfilesdir at 123, datadir at 204, systemname at
// 772, userreclen at 5313.
std::string wwiv_config_dat(const std::string& gfiles_dir, const std::string& data_dir,
                            const std::string& system_name, std::int16_t user_record_length);
// config.json as WWIV 5 writes it.
std::string wwiv_config_json(const std::string& system_name, const std::string& data_dir,
                             const std::string& gfiles_dir, int version = 1);

// RENEGADE.DAT, one GeneralRecordType: DataPath and MiscPath (String[40]) at
// 275 and 316, BBSName at 808; the rest, which nothing reads, is zero.
std::string renegade_config(const std::string& data_path, const std::string& misc_path,
                            const std::string& bbs_name, std::size_t size = 4096);

// CONFIG.RA of RemoteAccess 2.50: TextPath at 812, MsgBasePath at 995 and
// SystemName at 1258, Pascal Strings; the rest, which nothing reads, is zero.
std::string remoteaccess_config(const std::string& msg_base_path, const std::string& text_path,
                                const std::string& system_name, std::size_t size = 8192);

// config.hjson in the form of ENiGMA's own template: comments, unquoted keys
// and values; `extra` goes inside the root object.
std::string enigma_config_hjson(const std::string& board_name, const std::string& extra = "");

}  // namespace quorbel::testing
