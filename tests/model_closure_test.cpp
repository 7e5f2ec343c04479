// The work-list closure of the Qt model classes against the plain definition:
// whole passes over every record until nothing changes.
#include "facts/model_closure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "reference/qt_model_closure.h"

namespace tolvar {
namespace {

// The reference: repeat passes over all classes, then all aliases, until no
// name joins. An alias is followed only from a name already in the set.
NameSet repeated_pass_closure(const ProjectRecords& records) {
  NameSet models;
  for (;;) {
    const std::size_t size_before = models.size();
    for (const ClassRecord& record : records.classes) {
      for (const std::string& base : record.bases) {
        if (is_qt_model_base(base, models)) {
          models.insert(record.name);
          break;
        }
      }
    }
    if (!models.empty()) {
      for (const ImportAlias& alias : records.aliases) {
        if (models.find(alias.name) != models.end()) models.insert(alias.alias);
      }
    }
    if (models.size() == size_before) return models;
  }
}

std::vector<std::string> sorted(const NameSet& names) {
  std::vector<std::string> list(names.begin(), names.end());
  std::sort(list.begin(), list.end());
  return list;
}

// A few plain names and three Qt model bases, so that classes named like a
// base, aliases of a base and cycles all come up.
ProjectRecords random_records(std::mt19937& random) {
  static const std::vector<std::string> pool = {
      "A", "B", "C", "D", "E", "F", "G", "QAbstractItemModel", "QStandardItemModel", "QWidget"};
  const auto pick = [&] { return pool[random() % pool.size()]; };
  ProjectRecords records;
  for (std::size_t i = random() % 12; i > 0; --i) {
    ClassRecord record{pick(), {}};
    for (std::size_t b = random() % 4; b > 0; --b) record.bases.push_back(pick());
    records.classes.push_back(std::move(record));
  }
  for (std::size_t i = random() % 8; i > 0; --i) records.aliases.push_back({pick(), pick()});
  return records;
}

TEST(ModelClosure, EqualsRepeatedPassesOnRandomRecords) {
  std::mt19937 random(15);
  for (int round = 0; round < 5000; ++round) {
    const ProjectRecords records = random_records(random);
    const auto expected = sorted(repeated_pass_closure(records));
    EXPECT_EQ(sorted(close_qt_model_classes(records)), expected) << "round " << round;

    // The same records in batches, classes and aliases interleaved, as the
    // search over the import roots adds them file by file.
    ModelClosure closure;
    for (std::size_t i = 0; i < std::max(records.classes.size(), records.aliases.size()); ++i) {
      if (i < records.aliases.size()) add_alias(closure, records.aliases[i]);
      if (i < records.classes.size()) add_class(closure, records.classes[i]);
    }
    EXPECT_EQ(sorted(closure.members), expected) << "round " << round;
    std::vector<std::string> joined(closure.joined.begin(), closure.joined.end());
    std::sort(joined.begin(), joined.end());
    EXPECT_EQ(joined, expected) << "every member joins once";
  }
}

TEST(ModelClosure, NewestFirstChainAndAliasesOfBases) {
  ProjectRecords records;
  for (int i = 2000; i >= 1; --i) {
    records.classes.push_back({"C" + std::to_string(i), {"X", "C" + std::to_string(i - 1)}});
  }
  records.classes.push_back({"C0", {"QStandardItemModel"}});
  records.aliases.push_back({"QAbstractItemModel", "Base"});
  records.classes.push_back({"Y", {"Base"}});
  records.aliases.push_back({"C2000", "Last"});
  records.classes.push_back({"Z", {"Last"}});
  const NameSet closed = close_qt_model_classes(records);
  EXPECT_EQ(sorted(closed), sorted(repeated_pass_closure(records)));
  EXPECT_EQ(closed.size(), 2003U);  // C0 to C2000, Last and Z; not Base or Y
}

}  // namespace
}  // namespace tolvar
