/*
 * Connects to the automation objects, reads every symbol once into a catalogue keyed by a unique
 * trimmed company name, and offers fixed lists and list files as databases whose members name
 * catalogue entries. Open must run first: it creates the three objects, builds the catalogue, then
 * adds the databases. OpenList fills a list's members on first use, and FindTable reaches a table
 * only through a list holding its name. After Close, FindTable and OpenList of an unfilled list
 * both fail.
 */
#include "drivers/quotesplus/NvQuotesPlusServer.h"

#include "common/Trim.h"
#include "drivers/framework/util/FileUtil.h"
#include "drivers/quotesplus/QuotesPlusLists.h"
#include "platform/registry/RegistryStore.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <system_error>
#include <unordered_map>

using namespace nvcom;

namespace {

// Symbols object members.
constexpr DISPID kCurrentSymbolId = 1;
constexpr DISPID kTypeMaskId = 2;
constexpr DISPID kSetting3Id = 3;
constexpr DISPID kFirstId = 4;
constexpr DISPID kNextId = 5;
// Company object members.
constexpr DISPID kCompanySymbolId = 1;
constexpr DISPID kCompanyNameId = 3;
constexpr DISPID kCompanyExchangeId = 7;

constexpr const char* kCommentNames[NvQuotesPlusServer::kNumComments] = {"Symbol", "Frame", "Exchange"};

constexpr int kAllSymbolsMask = 255;

// Null when CreateDispatch fails, so Open can test each object.
std::unique_ptr<COleDispatchDriver> Create(const char* progId) {
  auto driver = std::make_unique<COleDispatchDriver>();
  return driver->CreateDispatch(progId) ? std::move(driver) : nullptr;
}

// The name made unique among taken: the name itself, else "name (1)", "name (2)", ... An empty
// name stays as it is.
template <class Taken>
std::string UniqueName(const std::string& name, const Taken& taken) {
  std::string unique = name;
  // With "Acme" and "Acme (1)" taken, counter 1 gives "Acme (1)" (taken) and counter 2 gives "Acme
  // (2)", which is returned. An empty name is returned even when taken.
  for (unsigned counter = 1; !unique.empty() && taken.count(unique); ++counter) {
    char suffix[16];
    // Sixteen bytes hold " (", the ten digits an unsigned can reach, ")" and the terminator.
    std::snprintf(suffix, sizeof suffix, " (%u)", counter);
    unique = name + suffix;
  }
  return unique;
}

// Walks the symbols of the mask, calling visit(symbol) for each, until QuotesPlus has no more.
template <class Visit>
void ForEachSymbol(COleDispatchDriver& symbols, int mask, Visit visit) {
  symbols.SetProperty(kTypeMaskId, LONG(mask));
  symbols.SetProperty(kSetting3Id, LONG(0));
  LONG current = 0;
  symbols.InvokeHelper(kFirstId, DISPATCH_METHOD, VT_I4, &current);
  // current starts at 0, so a First that writes nothing ends the walk at once.
  while (current == 1) {
    std::string symbol;
    symbols.GetProperty(kCurrentSymbolId, VT_BSTR, &symbol);
    visit(symbol);
    symbols.InvokeHelper(kNextId, DISPATCH_METHOD, VT_I4, &current);
  }
}

}  // namespace

std::optional<std::string> QuotesPlusDataDir() {
  nvreg::HKEY key = nullptr;
  if (nvreg::RegOpenKeyEx(nvreg::HKEY_LOCAL_MACHINE, "Software\\Quotes Plus\\Setup", 0, nvreg::KEY_ALL_ACCESS, &key) !=
      nvreg::ERROR_SUCCESS)
    return std::nullopt;
  nvreg::DWORD type = 0, size = 0;
  std::optional<std::string> folder;
  // The first query passes no buffer and asks only for type and size; only a string value is read
  // further.
  if (nvreg::RegQueryValueEx(key, "DataDir", nullptr, &type, nullptr, &size) == nvreg::ERROR_SUCCESS &&
      type == nvreg::REG_SZ) {
    std::string text(size, '\0');
    if (nvreg::RegQueryValueEx(key, "DataDir", nullptr, &type, text.data(), &size) == nvreg::ERROR_SUCCESS) {
      // The text is cut at the first NUL or at size, whichever comes first: "abc" stored with its
      // terminator has size 4, find gives 3, and "abc" is kept.
      text.resize(std::min<std::size_t>(size, text.find('\0')));
      folder = text;
    }
  }
  nvreg::RegCloseKey(key);
  return folder;
}

int NvQuotesPlusServer::Open() {
  // Already open: nothing is recreated and the catalogue stays.
  if (catalogue_) return 1;
  price_ = Create("QuotesPlus.Price");
  symbols_ = Create("QuotesPlus.Symbols");
  company_ = Create("QuotesPlus.CompanyInfo");
  // Close releases whichever objects were created, so a later Open starts afresh.
  if (!price_ || !symbols_ || !company_) {
    Close();
    return 0;
  }
  BuildCatalogue();
  // Fixed lists are added before the list files. The result is the list files' result, so it can
  // be 0 even though the catalogue and fixed lists are ready.
  for (const NvFixedList& list : FixedLists()) AddDatabase(list.name);
  return AddListFiles();
}

int NvQuotesPlusServer::Close() {
  symbols_.reset();
  price_.reset();
  company_.reset();
  catalogue_.reset();
  return 1;
}

void NvQuotesPlusServer::BuildCatalogue() {
  // The catalogue exists before the walk, so the server counts as open even if the walk fails at
  // once.
  catalogue_.emplace();
  try {
    ForEachSymbol(*symbols_, kAllSymbolsMask, [&](const std::string& symbol) {
      // Names are made unique against the catalogue, so securities sharing a company name become
      // "Name", "Name (1)", and so on, in walk order.
      const std::string name = UniqueName(Trim(CompanyName(symbol)), *catalogue_);
      (*catalogue_)[name].SetSymbol(symbol);
    });
  } catch (const COleException&) {  // QuotesPlus failed: keep what was read
  } catch (const COleDispatchException&) {
  }
}

int NvQuotesPlusServer::AddListFiles() {
  const std::optional<std::string> dataDir = QuotesPlusDataDir();
  if (!dataDir) return 0;
  const std::filesystem::path lists = FindEntryIgnoringCase(*dataDir, "Lists");
  std::error_code error;
  std::filesystem::directory_iterator it(lists, error), end;
  if (lists.empty() || error) return 0;
  // Each entry's stem becomes a database ("Tech.lst" gives "Tech"). An error partway gives 0, and
  // the entries already added stay.
  for (; !error && it != end; it.increment(error)) AddDatabase(it->path().stem().string());
  return error ? 0 : 1;
}

int NvQuotesPlusServer::OpenList(const std::string& name) {
  NvQuotesPlusDB* list = Find(name);
  if (!list) return 0;
  // A list with members is never read again; a list left empty is tried again on each call.
  if (list->HasMembers()) return 1;
  if (!catalogue_) return 0;
  int result = 1;
  // A nonzero FixedListMask marks a fixed list; any other list is read from its file.
  if (const int mask = FixedListMask(name))
    FillFixedList(*list, mask);
  else
    result = FillFromListFile(*list);
  // Runs even when the file failed, so the indexed names match whatever members were added.
  list->RefillNames();
  return result;
}

void NvQuotesPlusServer::FillFixedList(NvQuotesPlusDB& list, int mask) {
  try {
    ForEachSymbol(*symbols_, mask, [&](const std::string& symbol) {
      // The name is made unique against the list's members, not the catalogue. The symbol
      // comparison adds it only when the catalogue entry under that name is this very security.
      const std::string name = UniqueName(Trim(CompanyName(symbol)), list.Members());
      const auto table = catalogue_->find(name);
      if (table != catalogue_->end() && table->second.Symbol() == symbol) list.AddMember(name);
    });
  } catch (const COleException&) {  // QuotesPlus failed: keep the members found so far
  } catch (const COleDispatchException&) {
  }
}

int NvQuotesPlusServer::FillFromListFile(NvQuotesPlusDB& list) {
  const std::optional<std::string> dataDir = QuotesPlusDataDir();
  if (!dataDir) return 0;
  const std::filesystem::path lists = FindEntryIgnoringCase(*dataDir, "Lists");
  const std::filesystem::path file = lists.empty() ? lists : FindEntryIgnoringCase(lists, list.Name() + ".lst");
  // Only a regular file is read: a FIFO named like a list would block the caller for ever.
  std::FILE* opened = file.empty() ? nullptr : SafeOpenFile(file.c_str(), 'r');
  if (!opened) return 0;
  std::string text;
  char chunk[4096];
  // The whole file is read into memory before its lines are parsed.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, opened)) > 0;) text.append(chunk, n);
  std::fclose(opened);
  std::istringstream in(text);
  // A line names a security by its symbol: two securities may share a company name, and the
  // catalogue lists each under its own (numbered) name.
  std::unordered_map<std::string, const std::string*> nameOfSymbol;
  // try_emplace keeps the first name for a symbol listed under more than one name.
  for (const auto& [name, table] : *catalogue_) nameOfSymbol.try_emplace(table.Symbol(), &name);
  for (const std::string& symbol : ReadListSymbols(in)) {
    const auto found = nameOfSymbol.find(symbol);
    if (found == nameOfSymbol.end()) continue;  // a symbol QuotesPlus does not know
    const std::string& name = *found->second;
    // Names that are empty or begin with '?' are not added.
    if (!name.empty() && name[0] != '?') list.AddMember(name);
  }
  return 1;
}

NvQuotesPlusTable* NvQuotesPlusServer::FindTable(const char* database, const char* table) {
  NvQuotesPlusDB* list = database ? Find(database) : nullptr;
  // A table is reached only through a list that names it, and only while the catalogue exists.
  if (!list || !table || !catalogue_ || !list->HasMember(table)) return nullptr;
  const auto found = catalogue_->find(table);
  return found == catalogue_->end() ? nullptr : &found->second;
}

std::string NvQuotesPlusServer::CompanyName(const std::string& symbol) {
  // The company object is shared, and its symbol selects the target of the next call, so
  // CompanyName and CommentText each set it right before calling.
  company_->SetProperty(kCompanySymbolId, symbol);
  std::string name;
  company_->InvokeHelper(kCompanyNameId, DISPATCH_METHOD, VT_BSTR, &name);
  return name;
}

const char* NvQuotesPlusServer::CommentName(int index) {
  return index >= 0 && index < kNumComments ? kCommentNames[index] : nullptr;
}

std::optional<std::string> NvQuotesPlusServer::CommentText(const NvQuotesPlusTable& table, const char* comment) {
  // Names are compared exactly, case included; "Frame" is "Day" for every security.
  if (std::strcmp(comment, "Symbol") == 0) return Trim(table.Symbol());
  if (std::strcmp(comment, "Frame") == 0) return "Day";
  // Only "Exchange" calls the company object, so it alone needs the server open.
  if (std::strcmp(comment, "Exchange") != 0) return std::nullopt;
  company_->SetProperty(kCompanySymbolId, table.Symbol());
  std::string exchange;
  company_->InvokeHelper(kCompanyExchangeId, DISPATCH_METHOD, VT_BSTR, &exchange);
  return Trim(exchange);
}
