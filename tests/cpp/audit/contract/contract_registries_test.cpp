/*
 * Checks the three JSON registries embedded in the audit contract in their parsed form, as raw
 * bytes, and through the metadata and fingerprint derived from them. The parsed checks tie the
 * documents together: the audit registry's ids are gathered into a set first, and the rule
 * mappings of the other two are then looked up in it. The byte checks compare the embedded text
 * and its stored hash with the files in the source tree. The fingerprint is a SHA-256 over a text
 * that holds each registry's id and hash, so one changed registry byte has to travel through that
 * hash into the fingerprint.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "audit/contract/contract_metadata.h"
#include "audit/contract/registry_texts.h"
#include "core/sha256.h"
#include "../../common/test_paths.h"

namespace ac = vellumdex::audit_contract;

namespace {

std::string read_repo_file(const std::string& relative) {
  // Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an empty
  // string, which the caller has to check for.
  std::ifstream in(std::string(VD_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_lower_hex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    // Uppercase digits are refused: the hashes are pasted as text into the fingerprint input,
    // where a change of case would give another digest.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

TEST(AuditContractRegistries, ParsedRegistriesHoldEveryEntry) {
  // The stop for an unparsable registry can never fire in a shipped build: all three parse here.
  const auto& audit = ac::audit_registry_value();
  const auto& wcag = ac::wcag20aa_registry_value();
  const auto& s508 = ac::section508_html_registry_value();
  EXPECT_EQ(audit["schema"], ac::kAuditRegistryId);
  EXPECT_EQ(wcag["schema"], ac::kWcag20AaRegistryId);
  EXPECT_EQ(s508["schema"], ac::kSection508HtmlRegistryId);
  // The list holds pointers because a braced list of the documents themselves would copy each of
  // them.
  for (const auto* doc : {&audit, &wcag, &s508}) {
    ASSERT_TRUE((*doc)["version"].is_number_unsigned());
    EXPECT_EQ((*doc)["version"].get<unsigned>(), 1u);
  }

  const auto& entries = audit["entries"];
  // Fatal, because the loop below relies on position: indices 0 to 54 are rules and 55 to 67 are
  // the 13 audits.
  ASSERT_EQ(entries.size(), 68u);
  std::set<std::string> ids;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool rule = i < 55;  // rules first, then the audits
    EXPECT_EQ(entries[i]["kind"], rule ? "rule" : "audit") << i;
    EXPECT_EQ(entries[i]["system"], rule ? "a11y_verifier" : "pmr") << i;
    ids.insert(entries[i]["id"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), 68u);  // no id twice
  EXPECT_EQ(audit["pmr_categories"].size(), 5u);
  EXPECT_EQ(audit["profiles"].size(), 3u);

  ASSERT_EQ(wcag["entries"].size(), 43u);
  std::size_t criteria = 0, notes = 0;
  for (const auto& entry : wcag["entries"]) {
    if (entry["kind"] == "success_criterion") ++criteria;
    if (entry.contains("notes")) ++notes;
    EXPECT_EQ(entry["default_gate_level"], "error");
    EXPECT_EQ(entry["coverage_state"], "mapped");
    for (const auto& mapping : entry["vellumdex_rule_mapping"]) {
      // Every mapped id names a check of the audit registry, under the matching system.
      const std::string id = mapping["id"];
      EXPECT_TRUE(ids.count(id)) << id;
      EXPECT_EQ(mapping["system"], id.starts_with("pmr.") ? "pmr" : "a11y_verifier") << id;
    }
  }
  // The other five of the 43 entries are of a different kind; the coverage summary counts them as
  // conformance requirements.
  EXPECT_EQ(criteria, 38u);
  EXPECT_EQ(notes, 27u);
  EXPECT_EQ(wcag["scope"]["total_entries"], 43);

  ASSERT_EQ(s508["entries"].size(), 6u);
  for (const auto& entry : s508["entries"]) {
    // Fatal, since the next line reads element 0 of this mapping.
    ASSERT_EQ(entry["vellumdex_rule_mapping"].size(), 1u);
    EXPECT_TRUE(ids.count(entry["vellumdex_rule_mapping"][0]["id"].get<std::string>()));
  }
}

TEST(AuditContractRegistries, EmbeddedBytesAreTheFilesBytes) {
  const struct {
    std::string_view id;
    const char* file;
    const std::string& hash;
  } cases[] = {
      {ac::kAuditRegistryId, "src/audit/contract/registries/audit_registry.json", ac::audit_registry_hash()},
      {ac::kWcag20AaRegistryId, "src/audit/contract/registries/wcag20aa_registry.json", ac::wcag20aa_registry_hash()},
      {ac::kSection508HtmlRegistryId, "src/audit/contract/registries/section508_html_registry.json",
       ac::section508_html_registry_hash()},
  };
  for (const auto& c : cases) {
    const std::string file = read_repo_file(c.file);
    // An unreadable file stops the test here with its path, instead of showing up as a content
    // mismatch.
    ASSERT_FALSE(file.empty()) << c.file;
    // Comparing optionals lets an id that is not found fail as a plain inequality, with nothing
    // dereferenced.
    EXPECT_EQ(ac::registry_text_by_id(c.id), std::optional<std::string_view>(file)) << c.id;
    EXPECT_EQ(c.hash, vellumdex::sha256::hex_digest(file)) << c.id;
  }
  // The WCAG text keeps its mixed line ends: CR LF on most lines, a bare LF on the others.
  const std::string_view wcag = ac::wcag20aa_registry_json();
  std::size_t crlf = 0, bare_lf = 0;
  for (std::size_t i = 0; i < wcag.size(); ++i) {
    // The i > 0 test keeps a line feed at index 0 from reading before the text; it counts as bare.
    if (wcag[i] == '\n') (i > 0 && wcag[i - 1] == '\r') ? ++crlf : ++bare_lf;
  }
  EXPECT_GT(crlf, bare_lf);
  // Together with the check above, this fails if a tool normalises the file to a single line-end
  // style.
  EXPECT_GT(bare_lf, 0u);
  EXPECT_EQ(ac::audit_registry_json().find('\r'), std::string_view::npos);

  // The lookup is case-sensitive: this is the WCAG registry's id in capitals.
  EXPECT_FALSE(ac::registry_text_by_id("WCAG20AA_REGISTRY.V1"));
  EXPECT_FALSE(ac::registry_text_by_id(""));
}

TEST(AuditContractRegistries, MetadataAndFingerprint) {
  const ac::AuditContractMetadata m = ac::metadata();
  EXPECT_EQ(m.contract_id, "vellumdex.audit_contract");
  EXPECT_EQ(m.contract_version, "1");
  EXPECT_EQ(m.audit_registry_id, "vellumdex.audit_registry.v1");
  EXPECT_EQ(m.wcag20aa_registry_id, "wcag20aa_registry.v1");
  EXPECT_EQ(m.section508_html_registry_id, "section508_html_registry.v1");
  for (const std::string* h : {&m.contract_fingerprint, &m.audit_registry_hash, &m.wcag20aa_registry_hash,
                               &m.section508_html_registry_hash}) {
    EXPECT_TRUE(is_lower_hex64(*h)) << *h;
  }

  const std::string text =
      ac::contract_fingerprint_text(m.audit_registry_hash, m.wcag20aa_registry_hash, m.section508_html_registry_hash);
  // Three hashes of 64 characters make 192, the ids and the version 99, and the line feeds between
  // the eight fields 7: 298 in all.
  EXPECT_EQ(text.size(), 298u);
  EXPECT_EQ(text, "vellumdex.audit_contract\n1\nvellumdex.audit_registry.v1\n" + m.audit_registry_hash +
                      "\nwcag20aa_registry.v1\n" + m.wcag20aa_registry_hash + "\nsection508_html_registry.v1\n" +
                      m.section508_html_registry_hash);
  EXPECT_EQ(m.contract_fingerprint, ac::hex_sha256(text));
  // The hashed text ends with the last hash; a final line feed would give another fingerprint.
  EXPECT_NE(m.contract_fingerprint, ac::hex_sha256(text + "\n"));
}

TEST(AuditContractRegistries, OneChangedByteMovesThatHashAndTheFingerprintOnly) {
  const std::string audit = ac::audit_registry_hash();
  const std::string wcag = ac::wcag20aa_registry_hash();
  const std::string s508 = ac::section508_html_registry_hash();
  const std::string fingerprint = ac::contract_fingerprint();

  // Drop the carriage return of the WCAG text's first line end.
  std::string changed(ac::wcag20aa_registry_json());
  const std::size_t cr = changed.find('\r');
  // Fatal, because erase() throws when given npos.
  ASSERT_NE(cr, std::string::npos);
  changed.erase(cr, 1);
  const std::string changed_hash = ac::hex_sha256(changed);
  EXPECT_NE(changed_hash, wcag);
  // Only the WCAG hash is replaced, so the difference can come from nothing else.
  const std::string changed_fingerprint = ac::hex_sha256(ac::contract_fingerprint_text(audit, changed_hash, s508));
  EXPECT_NE(changed_fingerprint, fingerprint);

  // The same for one byte of the audit registry.
  std::string audit_text(ac::audit_registry_json());
  // Flipping the lowest bit changes the byte whatever its value, and the length stays the same.
  audit_text[audit_text.size() / 2] ^= 1;
  EXPECT_NE(ac::hex_sha256(ac::contract_fingerprint_text(ac::hex_sha256(audit_text), wcag, s508)), fingerprint);
}

TEST(AuditContractRegistries, ConcurrentFirstCallsAgree) {
  // Both vectors have their full size before any thread starts, and each thread writes only its
  // own slot, so no lock is needed.
  std::vector<ac::AuditContractMetadata> seen(8);
  std::vector<const std::string*> stored(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing i while the threads run.
    threads.emplace_back([&, i] {
      seen[i] = ac::metadata();
      stored[i] = &ac::contract_fingerprint();
    });
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    // Compares addresses, not text: each thread must have been given the same string object.
    EXPECT_EQ(stored[i], stored[0]);  // one stored value per process
  }
  EXPECT_EQ(ac::metadata(), seen[0]);
}
