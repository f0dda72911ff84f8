// Game services over the bridge: sign-in, scores, achievements, saved games, events, presence, friends
// and turn-based matches.
#pragma once

#include "native/BaseComp.h"
#include "native/GameLibTypes.h"
#include "native/LifeToken.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grove {

// Sends numbered commands to the platform side and takes numbered replies back through
// handleCommand. Results reach the caller through the callback types declared here, not through
// return values, so a request method returning says nothing about its outcome. Login state,
// saved-game listeners and the achievement image generation are members because they outlast a
// single request.
class GameLib : public BaseComp {
public:
    static constexpr std::int32_t LOGIN_NO = 3;
    static constexpr std::int32_t PHOTO_SIZE_NONE = 0, PHOTO_SIZE_SMALL = 1, PHOTO_SIZE_NORMAL = 2;
    static constexpr std::int32_t MATCH_CANCEL = 3;
    static constexpr std::int32_t PLAYER_OUT_WON = 1, PLAYER_OUT_LOST = 2, PLAYER_OUT_TIE = 3;
    // Text codes, unlike the integer constants around them. Compare them through std::string,
    // because == between two const char* values compares addresses, not characters.
    static constexpr const char* SERVER_AUTH_GC_ID_BOTH = "1";
    static constexpr const char* SERVER_AUTH_GC_ID_NEW = "2";
    static constexpr const char* SERVER_AUTH_GC_ID_OLD = "3";

    // A scoped enum does not convert from an integer, so a numeric code needs an explicit cast.
    // CANCEL is 0 here while MATCH_CANCEL is 3; the two are not interchangeable.
    enum class TBErr { CANCEL = 0, OTHER = 1 };

    // Outgoing commands.
    static constexpr std::int32_t INIT_LOGIN = 1, AUTH_USER = 2, CREATE_TB_GAME = 3, LOAD_GAMES = 4,
                                  GET_PLAYER_INFO = 5, GET_TB_GAME_DATA = 6, TB_SEND_MOVE = 7, TB_END_MATCH = 8,
                                  TB_NUDGE = 9, TB_RESP_INVITE = 10, TB_REMATCH = 11, TB_REMOVE_GAME = 12,
                                  TB_QUIT_OUT = 13, LOAD_FRIENDS = 14, FRIENDS_REQUEST = 15, SET_SCORE = 16,
                                  GET_SCORE = 17, SHOW_SCORES = 18, LOAD_ACHIEVEMENTS = 19, REPORT_ACHIEVEMENT = 20,
                                  GET_FRIENDS_BEST_SCORE = 21, SHOW_ACHIEVEMENTS = 22, LOGOUT_USER = 23,
                                  IS_AVAILABLE = 24, GET_SCORES = 25, GET_STORAGE_DATA = 26, SET_STORAGE_DATA = 27,
                                  SHOW_USER_PROFILE = 28, IS_STORAGE_AVAILABLE = 29, SEND_EVENT = 30, SET_PRESENCE = 31,
                                  CANCEL_ACHIEVEMENTS_IMAGES = 32, GET_SERVER_AUTH = 33;
    // Incoming commands.
    static constexpr std::int32_t R_LOGIN = 1, R_CREATE_TB_GAME = 2, R_LOAD_GAMES = 3, R_GET_PLAYER_INFO = 4,
                                  R_GET_TB_GAME_DATA = 5, R_TB_SEND_MOVE = 6, R_TB_TURN_EVENT = 7, R_TB_END = 8,
                                  R_TB_END_MATCH = 9, R_TB_REQUEST_MATCH = 10, R_TB_ACCEPT_INVITE = 11, R_TB_NUDGE = 12,
                                  R_TB_RESP_INVITE = 13, R_TB_REMATCH = 14, R_TB_REMOVE_GAME = 15, R_TB_QUIT_OUT = 16,
                                  R_LOAD_FRIENDS = 17, R_FRIENDS_REQUEST = 18, R_GET_SCORE = 19,
                                  R_LOAD_ACHIEVEMENTS = 20, R_GET_FRIENDS_BEST_SCORE = 21, R_REPORT_ACHIEVEMENT = 22,
                                  R_IS_AVAILABLE = 23, R_GET_SCORES = 24, R_GET_STORAGE_DATA = 25,
                                  R_RESOLVE_STORAGE_CONFLICT = 26, R_SET_STORAGE_DATA = 27, R_IS_STORAGE_AVAILABLE = 28,
                                  R_SHOW_ACHIEVEMENTS = 29, R_GET_ACHIEVEMENTS_IMAGES = 30, R_GET_SERVER_AUTH = 31;

    // (result code, forced on the game, previous player, user initiated)
    using LoginStatusCB = std::function<void(std::int32_t, bool, std::optional<UserInfo>, bool)>;
    using MatchCB = std::function<void(GameLib&, TBGameInfo)>;
    using MatchesCB = std::function<void(GameLib&, std::vector<TBGameInfo>)>;
    using TBErrorCB = std::function<void(GameLib&, TBErr)>;
    using PlayersCB = std::function<void(std::vector<UserInfo>)>;
    using DataCB = std::function<void(Bytes)>;
    using MatchResultCB = std::function<void(TBGameInfo)>;
    using OptMatchCB = std::function<void(std::optional<TBGameInfo>)>;
    using Done = std::function<void()>;
    using BoolCB = std::function<void(bool)>;
    using IdsCB = std::function<void(std::vector<std::string>)>;
    using ScoreCB = std::function<void(std::optional<Score>, bool ok)>;
    using AchievementsCB = std::function<void(std::optional<std::vector<Achievement>>)>;
    using ScoresCB = std::function<void(bool ok, bool hasMore, std::optional<std::vector<Score>>)>;
    using TextsCB = std::function<void(std::optional<std::vector<std::string>>)>;
    using StorageDataCB = std::function<void(StorageData)>;
    using ConflictCB = std::function<void(std::vector<std::string> versions, std::string userId)>;
    using ImageCB = std::function<void(std::string achievementId, Bytes image)>;

    GameLib(std::int32_t commId, NComm& nComm) : BaseComp(commId, nComm) {}

    // Match command against the R_ constants. Both directions count from 1 independently: 5 is
    // GET_PLAYER_INFO going out but R_GET_TB_GAME_DATA coming in, so using the wrong set would
    // compile and route a reply to the wrong branch.
    void handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                       const Json& data) override;

    void initLogin(LoginStatusCB loginStatus, std::int32_t photoSize, std::int32_t loginTimeoutInSecs);
    void authenticateUser();
    // message and ids are optional, so absent and empty are different inputs. A failure arrives as
    // a TBErr together with the GameLib, so onError can tell a cancel from another error and call
    // back into the library.
    void createTurnBasedGame(std::int32_t minPlayers, std::int32_t maxPlayers,
                             const std::optional<std::string>& message, std::uint32_t group, std::uint32_t mask,
                             const std::optional<std::vector<std::string>>& ids, MatchCB onSuccess, TBErrorCB onError);
    void loadTurnBasedGames(MatchesCB onLoadTBSuccess, TBErrorCB onLoadTBError);
    void getPlayerInfo(const std::vector<std::string>& playerIds, std::int32_t photoSize, PlayersCB onSuccess,
                       TBErrorCB onError);
    void getTBGameData(const std::string& gameId, DataCB onSuccess, TBErrorCB onError);
    // onError is a Done and takes no argument: unlike creating or loading matches, a failed move
    // gives the caller no reason code.
    void tbSendMove(const std::string& gameId, const std::vector<std::int32_t>& nextParticipants, std::int64_t timeout,
                    const std::optional<std::string>& message, const Bytes& moveData, MatchResultCB onSuccess,
                    Done onError);
    void tbEndMatch(const std::string& gameId, const Bytes& gameData, const std::optional<std::string>& message,
                    const std::vector<std::int32_t>& playerStates, MatchResultCB onSuccess, Done onError);
    void tbNudge(const std::string& gameId, const std::vector<std::int32_t>& players, const std::string& message,
                 BoolCB onStatus);
    // Success may carry no match, since OptMatchCB takes an optional; test it before reading the
    // TBGameInfo.
    void tbRespInvite(const std::string& gameId, bool accept, OptMatchCB onSuccess, Done onError);
    void rematch(const std::string& gameId, MatchResultCB onSuccess, Done onError);
    void removeGame(const std::string& gameId, Done onSuccess, Done onError);
    void quitOutOfTurn(const std::string& gameId, std::int32_t outcome, Done onSuccess, Done onError);
    void loadFriends(IdsCB onSuccess, Done onError);
    void friendsRequest(const std::vector<std::string>& ids, Done onFinished);
    void setScore(const std::string& leaderboardId, std::int64_t score, bool isLegacy);
    // ScoreCB gets an optional score and a separate ok flag. Check both: the type lets ok be true
    // with no score present.
    void getScoreForLocalPlayer(const std::string& leaderboardId, bool friends, ScoreCB onScore);
    void showScores(const std::string& leaderboardId);
    void loadAchievements(AchievementsCB cb, bool loadImages, std::int32_t imgIndex);
    void reportAchievement(const std::string& aId, std::int32_t percent, bool useLegacyAPI, BoolCB cb);
    void getFriendsBestScore(const std::string& leaderboardId, ScoreCB cb);
    void showAchievements(BoolCB cb);
    void logoutUser();
    void isAvailable(BoolCB cb);
    // skip and limit page through the board: with 25 rows a page, the third page is skip 50 and
    // limit 25. hasMore in ScoresCB tells whether to ask for another page.
    void getScores(const std::string& leaderboardId, bool friends, std::int32_t skip, std::int32_t limit, ScoresCB cb);
    // Has no callback of its own. Loaded data and conflicts have listener types that only
    // setSavedGameCB accepts, keyed by storage name, so register them under the same name before
    // calling this.
    void loadStorageData(const std::string& name, const std::string& userId, bool useLegacyAPI, bool forceReload);
    void setStorageData(const std::string& name, const std::string& sData, bool resolve, std::int32_t dataIndex,
                        const std::string& userId, bool useLegacyAPI, BoolCB cb);
    void showUserProfile(const std::string& id);
    void isCloudStorageAvailable(BoolCB cb);
    void sendEvent(const std::string& name, const Json& dimensions, const Json& measurements, std::int32_t inc);
    void setPresence(bool activeInTitle, const std::string& pId, const std::vector<std::string>& tokens);
    void cancelGetAchievementsImages();
    void getServerAuth(bool forceGameCenterNewId, TextsCB cb);

    // Registers (or replaces) the saved-game listeners of one storage.
    void setSavedGameCB(const std::string& name, StorageDataCB cb, ConflictCB conflictCB);
    // Returns a reference to the member, so it is valid only while this object lives and shows a
    // later change of user. Copy it to keep the player as it was.
    const std::optional<UserInfo>& getUserInfo() const { return currentUser_; }
    // Loads achievements with images under a new generation; images of older generations are dropped.
    void getAchievements(AchievementsCB achievements, ImageCB achievementsImagesCB);
    std::int32_t getAchievementsImagesIndex() const { return achievementsImagesIndex_; }

private:
    // LoginStatusCB also reports the previous player, which is gone once currentUser_ is
    // overwritten, so the order of those two steps matters.
    void onLogin(std::int32_t arg1, std::int32_t arg2, const Json& data);
    void onAchievementImage(std::int32_t generation, const Json& data);

    LoginStatusCB loginStatus_;
    std::optional<UserInfo> currentUser_;
    // Two levels of absence: the optional may hold no map, and a map may hold no entry for a
    // storage. Check the optional before looking up a name.
    std::optional<std::map<std::string, StorageDataCB>> storageDataCB_;
    std::optional<std::map<std::string, ConflictCB>> storageConflictCB_;
    ImageCB achievementsImagesCB_;
    // onAchievementImage receives a generation as an argument, so a late image can be told from
    // the current batch by this counter: with 5 here, an image of generation 4 is old.
    std::int32_t achievementsImagesIndex_ = 0;
    // Declared last, so it is destroyed first: guarded callbacks turn into no-ops before the
    // members above go away. Add new members above it to keep that order.
    LifeToken life_; // guards image deliveries that come back through the main-thread queue
};

} // namespace grove
