/*
 * Writes a set of files as one zip archive with a JSON index, and opens such archives again from
 * memory. open() keeps the archive bytes and the libzip handle reading them in one object, then
 * fills the name, file and asset tables from the index. Reads go through readEntry(), and an
 * indexed file must match its listed size and CRC-32 before its bytes are used; loadAsset() builds
 * on read() to turn a JSON file into an asset. extractTo() deals the files out to threads, each
 * share with a handle of its own over the same bytes.
 */
#include "assets/ZipBundle.h"

#include "assets/AssetBundleMeta.h"
#include "assets/CharacterConfigAsset.h"

#include "engine/json/BoundedJson.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace grove {

// Owns one libzip handle, which zip_discard() closes without writing anything. The handle borrows
// the bytes it reads, so they must outlive it: in ZipBundle, bytes_ is declared before archive_
// and is therefore destroyed after it.
struct ZipBundle::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip)
            zip_discard(zip);
    }
};

std::uint32_t crc32Of(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // zlib takes the length as a uInt, so long input goes in by chunks of at most 1 GiB with
        // the running crc carried along: 2.5 GiB is fed as 1, 1 and 0.5 GiB.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), static_cast<uInt>(chunk));
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

bool ZipBundle::isSafeEntryPath(const std::string& path) {
    // A NUL is refused because libzip gets the path as a C string and would see only the part
    // before it.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The <= lets a trailing slash count as an empty last piece: for "a/" the second round starts
    // at 2, the size, finds "" and refuses the path.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string piece = path.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == "..")
            return false;
        start = end + 1;
    }
    return true;
}

namespace {

// The characters pass as unsigned char because std::tolower is undefined for negative values.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Reads one entry whole, or gives nothing. The size the archive states is checked against maxBytes
// before the buffer is allocated, and a read that returns fewer bytes than stated fails rather
// than giving a shortened file.
std::optional<std::string> readEntry(zip_t* zip, const std::string& path, std::size_t maxBytes) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, path.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > maxBytes)
        return std::nullopt;
    zip_file_t* file = zip_fopen(zip, path.c_str(), 0);
    if (!file)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(out.size()))
        return std::nullopt;
    return out;
}

// A request that is done from the start, so the first keepWaiting() poll already returns false.
// Done does not mean found: asset() is null when the load failed.
class ReadyRequest final : public AssetBundleRequest {
public:
    explicit ReadyRequest(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {}
    bool isDone() const override { return true; }
    std::shared_ptr<const Asset> asset() const override { return asset_; }

private:
    std::shared_ptr<const Asset> asset_;
};

} // namespace

ZipBundle::~ZipBundle() = default;

std::shared_ptr<ZipBundle> ZipBundle::open(std::string bytes, std::string& error, bool allowNoIndex) {
    std::shared_ptr<ZipBundle> bundle(new ZipBundle());
    // The bytes move into the bundle before the source is made, since the source points into this
    // buffer without copying it (the 0 leaves ownership here). bytes_ must not change while the
    // handle is open.
    bundle->bytes_ = std::move(bytes);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, &zerr);
    if (!source) {
        error = "not a bundle archive";
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!zip) {
        // libzip takes over the source only when the open succeeds; after a failure it still has
        // to be freed here.
        zip_source_free(source);
        error = fmt::format("not a bundle archive ({})", zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    bundle->archive_ = std::make_unique<Archive>();
    bundle->archive_->zip = zip;

    const auto index = readEntry(zip, INDEX_NAME, 4u << 20);
    // readEntry() also gives nothing for an index above 4 MiB, which is then treated like a
    // missing one. With allowNoIndex the bundle is returned with its name and both tables empty.
    if (!index) {
        if (allowNoIndex)
            return bundle;
        error = fmt::format("the archive has no {}", INDEX_NAME);
        return nullptr;
    }
    try {
        const auto doc = engine::json::parse<nlohmann::json>(*index);
        bundle->name_ = doc.at("name").get<std::string>();
        for (const auto& [path, entry] : doc.at("files").items()) {
            if (!isSafeEntryPath(path))
                throw std::runtime_error("unsafe file path " + path);
            bundle->files_[path] =
                FileEntry{AssetBundleMeta::wholeNumber(entry.at("size"), UINT64_MAX, "size of " + path),
                          static_cast<std::uint32_t>(AssetBundleMeta::wholeNumber(entry.at("crc"), 0xFFFFFFFFull, "crc of " + path))};
        }
        // The asset table is optional, while a missing "name" or "files" throws and ends in the
        // catch below. Keys are lowered here and again in loadAsset(), so the two must stay alike;
        // of keys differing only in case, the last one read wins.
        if (doc.contains("assets"))
            for (const auto& [assetPath, file] : doc.at("assets").items())
                bundle->assets_[lower(assetPath)] = file.get<std::string>();
    } catch (const std::exception& e) {
        error = fmt::format("malformed {}: {}", INDEX_NAME, e.what());
        return nullptr;
    }
    return bundle;
}

bool ZipBundle::contains(const std::string& path) const {
    return files_.count(path) != 0;
}

std::optional<std::string> ZipBundle::read(const std::string& path) const {
    if (!archive_)
        return std::nullopt;
    const auto it = files_.find(path);
    if (it == files_.end()) {
        // An empty file table lets a path through without size or CRC to compare, so the path
        // itself is checked here. Once the table has entries, an unlisted path gives nothing even
        // if the archive holds it.
        if (!files_.empty() || !isSafeEntryPath(path))
            return std::nullopt;
        return readEntry(archive_->zip, path, MAX_FILE_BYTES); // an archive without an index
    }
    auto bytes = readEntry(archive_->zip, path, MAX_FILE_BYTES);
    if (!bytes || bytes->size() != it->second.size || crc32Of(*bytes) != it->second.crc)
        return std::nullopt;
    return bytes;
}

// Sorts the accepted files by size, deals them into one share per thread and extracts the shares
// in parallel. hardware_concurrency() may return 0, hence the lower bound of 1. On an error, files
// already written stay in the folder.
std::optional<std::string> ZipBundle::extractTo(const std::string& folder,
                                                const std::function<bool(const std::string& path)>& only) const {
    // Folders first, on this thread; then the files on a few workers, each reading through its own handle of
    // the archive (a libzip handle is not shared between threads).
    std::vector<std::vector<const std::pair<const std::string, FileEntry>*>> shares(
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, MAX_EXTRACT_THREADS));
    std::vector<std::uint64_t> load(shares.size(), 0);
    std::vector<const std::pair<const std::string, FileEntry>*> bySize;
    for (const auto& file : files_)
        if (!only || only(file.first))
            bySize.push_back(&file);
    // Largest first, each to the share with the fewest bytes so far, keeps the shares even. With
    // two shares, sizes 9, 7, 5, 4 go to shares 0, 1, 1, 0, giving 13 and 12.
    std::sort(bySize.begin(), bySize.end(), [](auto* a, auto* b) { return a->second.size > b->second.size; });
    for (const auto* file : bySize) {
        // The error code is not examined: a folder that could not be made shows up later as a
        // failed write in extractShare.
        std::error_code ec;
        std::filesystem::create_directories((std::filesystem::path(folder) / file->first).parent_path(), ec);
        const std::size_t least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        shares[least].push_back(file);
        load[least] += file->second.size;
    }
    // One slot per share, each written by a single thread, so no lock is needed; they are read
    // only after the joins.
    std::vector<std::optional<std::string>> errors(shares.size());
    const auto extractShare = [this, &folder](const auto& share) -> std::optional<std::string> {
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &zerr);
        zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &zerr) : nullptr;
        zip_error_fini(&zerr);
        if (!zip) {
            if (source)
                zip_source_free(source);
            return std::string("the archive cannot be read again");
        }
        // Closes this share's handle on each return path below.
        Archive handle;
        handle.zip = zip;
        for (const auto* file : share) {
            const auto bytes = readEntry(zip, file->first, MAX_FILE_BYTES);
            if (!bytes || bytes->size() != file->second.size || crc32Of(*bytes) != file->second.crc)
                return "file " + file->first + " is damaged";
            const std::filesystem::path target = std::filesystem::path(folder) / file->first;
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            // Closing first flushes the buffer, so that the test below also catches a write that
            // fails only at the end, such as on a full disk.
            out.close();
            if (!out)
                return "cannot write " + target.string();
        }
        return std::nullopt;
    };
    std::vector<std::thread> workers;
    // Starts at 1 because share 0 runs on the calling thread.
    for (std::size_t i = 1; i < shares.size(); ++i)
        workers.emplace_back([&, i] { errors[i] = extractShare(shares[i]); });
    errors[0] = extractShare(shares[0]);
    for (auto& worker : workers)
        worker.join();
    for (const auto& error : errors)
        if (error)
            return error;
    return std::nullopt;
}

// Looks up the file behind an asset path, reads it with its checks and parses it as JSON. An
// unknown path, a failed read and malformed JSON all give null, with no way to tell them apart.
std::shared_ptr<const Asset> ZipBundle::loadAsset(const std::string& path, AssetRequestKind kind) const {
    const auto it = assets_.find(lower(path));
    if (it == assets_.end())
        return nullptr;
    const auto bytes = read(it->second);
    if (!bytes)
        return nullptr;
    std::shared_ptr<const Asset> asset;
    try {
        // The name is the file name up to its first dot: "cfg/hero.v2.json" gives "hero". Without
        // a slash rfind() returns npos, and npos + 1 wraps to 0, which keeps the whole string.
        std::string stem = it->second.substr(it->second.rfind('/') + 1);
        stem = stem.substr(0, stem.find('.'));
        asset = std::make_shared<const CharacterConfigAsset>(stem, engine::json::parse<nlohmann::json>(*bytes));
    } catch (const std::exception&) {
        return nullptr;
    }
    // Other kinds get the configuration wrapped as the single element of an object template.
    if (kind == AssetRequestKind::Data)
        return asset;
    return std::make_shared<const ObjectTemplateAsset>(asset->name(),
                                                       std::vector<std::shared_ptr<const Asset>>{asset});
}

std::unique_ptr<AssetBundleRequest> ZipBundle::loadAssetAsync(const std::string& path, AssetRequestKind kind) const {
    // Bundle files are in memory already; the answer is ready at once.
    return std::make_unique<ReadyRequest>(loadAsset(path, kind));
}

namespace {

// Picks formats that deflate would hardly shrink. The match is case-sensitive and needs something
// before the extension; that length test also keeps the subtraction from wrapping.
bool storedAsIs(const std::string& path) {
    for (const char* ext : {".png", ".ogg", ".otf", ".ttf", ".mp4"})
        if (path.size() > std::string(ext).size() && path.compare(path.size() - std::string(ext).size(), std::string::npos, ext) == 0)
            return true;
    return false;
}

std::string writeArchive(const std::map<std::string, std::string>& entries) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!out)
        throw std::runtime_error("cannot create an archive buffer");
    // The archive takes over one reference to the source and drops it when closed. This extra one
    // keeps the buffer alive so that the finished bytes can be read back.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
    if (!zip) {
        zip_source_free(out);
        throw std::runtime_error(fmt::format("cannot create an archive: {}", zip_error_strerror(&zerr)));
    }
    for (const auto& [path, bytes] : entries) {
        if (!ZipBundle::isSafeEntryPath(path)) {
            zip_discard(zip);
            zip_source_free(out);
            throw std::runtime_error("unsafe file path in a bundle: " + path);
        }
        // The source borrows the entry's bytes, which libzip reads only in zip_close(), so entries
        // must stay unchanged until then. A successful zip_file_add() takes over src; otherwise it
        // is freed below.
        zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t idx = src ? zip_file_add(zip, path.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(zip);
            zip_source_free(out);
            throw std::runtime_error("cannot add " + path + " to a bundle");
        }
        // The date set below is in packed DOS form, year since 1980, month, day: 40 << 9 | 1 << 5
        // | 1 = 20513, which is 1 January 2020.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(idx), storedAsIs(path) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        // Fixed times keep the archive's bytes the same for the same content.
        zip_file_set_dostime(zip, static_cast<zip_uint64_t>(idx), 0, (1 << 5) | 1 | ((2020 - 1980) << 9), 0);
    }
    // A failed zip_close() leaves the archive open, so it still has to be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(out);
        throw std::runtime_error("cannot write a bundle archive");
    }
    std::string result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        result.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t got = zip_source_read(out, result.data(), result.size());
        zip_source_close(out);
        // A short read clears the result, so it ends in the same exception as a failed stat or
        // open.
        if (got != static_cast<zip_int64_t>(result.size()))
            result.clear();
    }
    zip_source_free(out);
    if (result.empty())
        throw std::runtime_error("cannot read back a bundle archive");
    return result;
}

} // namespace

// Builds the index from the files, then adds it as one more entry. An asset naming a file that is
// not in the bundle throws before anything is written.
std::string writeZipBundle(const std::string& bundleName, const std::map<std::string, std::string>& files,
                           const std::map<std::string, std::string>& assets) {
    nlohmann::ordered_json index;
    index["name"] = bundleName;
    // Set even when there are no files, because open() requires the key.
    index["files"] = nlohmann::ordered_json::object();
    for (const auto& [path, bytes] : files)
        index["files"][path] = {{"size", bytes.size()}, {"crc", crc32Of(bytes)}};
    index["assets"] = nlohmann::ordered_json::object();
    for (const auto& [assetPath, file] : assets) {
        if (!files.count(file))
            throw std::runtime_error("asset " + assetPath + " names a file not in the bundle: " + file);
        index["assets"][assetPath] = file;
    }
    std::map<std::string, std::string> entries = files;
    entries[ZipBundle::INDEX_NAME] = index.dump(1);
    return writeArchive(entries);
}

// To open() the result, pass allowNoIndex unless the entries include an index themselves.
std::string writeZipArchive(const std::map<std::string, std::string>& entries) {
    return writeArchive(entries);
}

} // namespace grove
