// TukReruRoveru: the cross-promotion catalogue and its views. The catalogue arrives inside the
// remote configuration document (handleAppData); each game's pictures are downloaded once into
// the writable folder and found there on later launches. The views are node trees built from
// the "tukgame/" layouts (icon strip, full-screen picture, single icons, paged views, reward
// lists, each bare or inside a closable default container).
//
// Records are shared: the views keep the record of the game they show, so a record outlives a
// replaced catalogue for as long as a view holds it.
//
// The catalogue and downloads are in TukReruRoveru.cpp, the views in TukReruRoveruViews.cpp.
// Engine thread only; the HTTP client calls back on the engine thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "services/TukAppData.h"

namespace gx {
class HttpClient;
class HttpResponse;
class Node;
class Sprite;
class Timeline;
}  // namespace gx

class TukReruRoveru {
public:
    static TukReruRoveru* getInstance();
    virtual ~TukReruRoveru() = default;

    // The catalogue. Only its first kMaxApps games are used: a catalogue beyond what any view
    // can show must not start thousands of downloads.
    static constexpr std::size_t kMaxApps = 100;
    void handleAppData(const char* json);
    bool isLoadedComplete() const;
    int getTotalAppLink() const;
    TukAppData* getAppDataAt(int index) const;
    TukAppData* getAppDataByPackageName(const std::string& packageName) const;
    TukAppData* getAppData();
    int getRandomAppIndex();
    int getRandomAppIndexInter();
    bool isAppInstalled(const TukAppData* app) const;
    void openOtherApp(const TukAppData* app);
    std::string getAppLinkUrl(const TukAppData* app) const;

    // Pictures in the writable folder.
    void downloadImage(const std::string& url);
    void onDownloadImageCompleted(gx::HttpClient* client, gx::HttpResponse* response);
    void saveImageToMemory(const std::vector<char>& bytes, const char* fileName);
    std::string getFileNameFromUrl(const std::string& url) const;
    std::string getFilePathFromUrl(const std::string& url) const;
    bool isFileExist(const std::string& fileName) const;
    gx::Sprite* getSpriteFromUrl(const std::string& url) const;

    // Claimed install rewards, stored under the package id + "received".
    void setReceivedRewardApp(const std::string& packageName, bool received);
    bool isReceivedRewardApp(const std::string& packageName, bool defaultValue) const;
    void setPageIndexColor(gx::Color3 color) { pageIndexColor = color; }

    // Views: each returns a new unparented tree, or null when it has nothing to show.
    gx::Node* getMoreGameListViewIcon();
    gx::Node* getMoreGameListViewIconDefault();
    gx::Node* getMoreGameInters();
    gx::Node* getMoreGameIntersDefault();
    gx::Node* getMoreIcon();
    gx::Node* getMoreIconDefault();
    bool fetchMoreGameDataToNode(gx::Node* node);
    gx::Node* getMoreGamePageViewInters();
    gx::Node* getMoreGamePageViewIcon();
    gx::Node* getMoreGamePageViewReward();
    gx::Node* getMoreGameListViewReward();
    gx::Node* getMoreGameListViewRewardWithNativeAd();
    gx::Node* getMoreGamePageViewIntersDefault();
    gx::Node* getMoreGamePageViewIconDefault();
    gx::Node* getMoreGamePageViewRewardDefault();
    gx::Node* getMoreGameListViewRewardDefault();
    gx::Node* createdDefaultNodeByLayoutFile(const std::string& file);
    void setBtnCloseDefaultCallback(std::function<void()> callback) { btnCloseDefaultCallback = std::move(callback); }

    // The layout loaders: "tukgame/" + "lanscape/" or "portrait/" + file.
    gx::Node* createNodeWithResolution(const std::string& file) const;
    gx::Timeline* creatTimeLineWithResolution(const std::string& file) const;

protected:
    TukReruRoveru();

    // The catalogue in document order.
    std::vector<std::shared_ptr<TukAppData>> apps;
    bool isLandscape = false;
    int pendingDownloads = 0;
    bool catalogueLoaded = false;
    int lastImageStatus = 0;
    gx::Color3 pageIndexColor = gx::Color3::black();

    // Views.
    std::function<void()> btnCloseDefaultCallback;
    bool playAnimations = true;
    std::function<void()> rewardGrantedCallback;
    int rewardValue = 1;
    std::string descriptionText;

private:
    friend class GameServices;
    // Forgets the singleton; completions of its downloads that arrive later are dropped.
    static void destroyInstance();

    // What storing a downloaded picture came to; the arrival result of its download.
    enum PictureStored : int {
        kPictureNotTried = 0,
        kPictureSaved,
        kPictureUndecodable,
        kPictureUnwritable,
        kPictureOutside
    };
    // Decodes the bytes and writes the picture to `fileName` in `folder`, unless a link there
    // would lead it outside the folder. Touches no engine state, so a download runs it on the
    // HTTP worker and no frame waits for the decode and the write.
    static PictureStored storePicture(const std::vector<char>& bytes, const std::string& folder,
                                      const std::string& fileName);
    // Removes the picture at `path` when it does not decode (one logged line).
    static void forgetUndecodablePicture(const std::string& path);
    // The log line for an outcome other than saved, on the engine thread.
    static void reportPicture(PictureStored outcome, const std::string& fileName);

    // Held only by this object: download completions check it, so none reaches a destroyed
    // instance.
    std::shared_ptr<char> lifetime = std::make_shared<char>();

    static TukReruRoveru* m_sIntance;
};
