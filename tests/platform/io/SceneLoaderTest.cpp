// Scene and template files: every field kind, references, templates, and one clear message per bad file.
#include "platform/io/SceneLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/io/Assets.h"
#include "platform/io/ComponentRegistry.h"
#include "support/EngineFixture.h"
#include "support/StoreTestFolder.h"

namespace vx {

// The tests hand the loader JSON, either as a string or as files written to a temporary assets
// folder, and then inspect the scene tree it returns or the text of the SceneFileError it throws.
// The local components describe their members in field tables, which tie JSON keys to members, so
// each kind of field has a place to land. A scene returned by LoadText belongs to the test and is
// not awake; passing it to UseScene and running frames brings it to life. Parsed templates sit in
// state shared between tests, so the fixture clears that cache before every test.
enum class Team { Blue, Red };

}  // namespace vx

// These strings are the only spellings a scene file may use for the enum. Their order matters too:
// the bad enum case expects the message to end its list with "Blue, Red".
VX_ENUM_NAMES(vx::Team, {"Blue", vx::Team::Blue}, {"Red", vx::Team::Red});

namespace vx {
namespace {

// A plain record rather than a component, read as an element of mSeats. It has its own field
// table, so an unknown key inside it is reported with its full place, as in
// "Everything.mSeats[0].mSeat".
struct Seat {
  int mIndex = 0;
  Ref<SceneObject> mPlace;
  static void DescribeFields(FieldTable<Seat>& t) { t.Field("mIndex", &Seat::mIndex).Field("mPlace", &Seat::mPlace); }
};

// The smallest component with a field. It is what "#Target" references point at, and its single
// string field carries the misspelt key and wrong type cases.
class Target : public Component {
 public:
  static void DescribeFields(FieldTable<Target>& t) { t.Field("mName", &Target::mName); }
  std::string mName;
};

// Holds one field of each kind the loader is asked to read. Awake's two probes, mAwakeCount and
// mSawNetAtAwake, are left out of the field table, so their values come from running code and not
// from a file.
class Everything : public Component {
 public:
  int mCount = 0;
  float mSpeed = 0;
  bool mOn = false;
  std::string mLabel;
  Vec3 mSpot;
  Color mTint;
  Team mTeam = Team::Blue;
  // Written as a path: "/Court/Net" starts at the scene's root, while "~/Damage" in Ball.json
  // stays inside the copy, so each copy finds its own child.
  Ref<SceneObject> mNet;
  // Written as "path#Type". The object must exist and carry that component; an object without it
  // gets a different message from a path that leads nowhere.
  Ref<Target> mTarget;
  std::vector<int> mList;
  std::map<std::string, float> mTable;
  std::vector<Seat> mSeats;
  // Loading a scene fills in only the path here. A copy appears when Instantiate is called on it.
  TemplateRef mBall;
  // Stays 0 after a load and becomes 1 after a run-time copy, so it shows both a wake that comes
  // too early and one that comes twice.
  int mAwakeCount = 0;
  bool mSawNetAtAwake = false;
  void Awake() override {
    ++mAwakeCount;
    // Records whether the reference was already bound when Awake ran. Checking mNet afterwards
    // could not tell a late binding from a timely one.
    mSawNetAtAwake = bool(mNet);
  }
  static void DescribeFields(FieldTable<Everything>& t) {
    t.Field("mCount", &Everything::mCount)
        .Field("mSpeed", &Everything::mSpeed)
        .Field("mOn", &Everything::mOn)
        .Field("mLabel", &Everything::mLabel)
        .Field("mSpot", &Everything::mSpot)
        .Field("mTint", &Everything::mTint)
        .Field("mTeam", &Everything::mTeam)
        .Field("mNet", &Everything::mNet)
        .Field("mTarget", &Everything::mTarget)
        .Field("mList", &Everything::mList)
        .Field("mTable", &Everything::mTable)
        .Field("mSeats", &Everything::mSeats)
        .Field("mBall", &Everything::mBall);
  }
};

// Asks for a scene load from inside a frame, as game code does.
class LoadOnFirstUpdate : public Component {
 public:
  // Position in the build list. The test sets it after AddComponent, before the first frame can
  // run Update.
  int mIndex = 0;
  void Update() override {
    // Update runs every frame, so without the flag the second frame would ask for the load again
    // while the first request is being completed.
    if (!mAsked) SceneManager::Instance().LoadSceneAsync(mIndex);
    mAsked = true;
  }
  bool mAsked = false;
};

// Registration is what makes a "type" string in a file find its class. LoadOnFirstUpdate is added
// from C++ alone and needs none.
VX_REGISTER_COMPONENT(Target);
VX_REGISTER_COMPONENT(Everything);

class SceneLoaderTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    mAssets = mFolder.Path();
    // Must come before the first Write, because opening an output stream does not create missing
    // folders.
    std::filesystem::create_directories(mAssets / "templates");
    Assets::SetRoot(mAssets);
    // Each test writes its own templates under the same relative names, so a tree kept from an
    // earlier test would otherwise be used in place of the new file.
    SceneLoader::ClearCache();
    // The two references differ on purpose: "~/Damage" is met inside the copy, while
    // "/Managers#Target" needs the receiving scene to have a Managers object with a Target. A
    // scene without one cannot take a Ball.
    Write("templates/Ball.json", R"({ "name": "Ball", "layer": 8, "children": [ { "name": "Damage" } ],
        "components": [ { "type": "Everything", "mNet": "~/Damage", "mTarget": "/Managers#Target" } ] })");
  }
  void TearDown() override {
    EngineFixture::TearDown();
    std::filesystem::remove_all(mAssets);
  }
  // Replaces the file if it exists, which the template cache test relies on. The stream is a
  // temporary, so the text is flushed and the file closed before the next statement loads it.
  void Write(const std::string& pRelative, const std::string& pText) {
    std::ofstream(mAssets / pRelative) << pText;
  }
  test::StoreTestFolder mFolder;
  std::filesystem::path mAssets;
};

// One scene shared by two tests. Ball1 gives its own name and position over those of the template
// but no layer, so the layer must come from Ball.json. Net is inactive and still has to be
// reachable by path and by reference.
constexpr const char* kGoodScene = R"({
  "settings": { "gravity": [0, -5, 0], "ignoreLayers": [[15, 16]], "background": "#336699" },
  "objects": [
    { "name": "Managers", "components": [ { "type": "Target", "mName": "boss" } ] },
    { "name": "Court", "tag": "Ground", "layer": 19, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "scale": [2, 2, 2], "children": [ { "name": "Net", "active": false } ] },
    { "name": "Everything", "components": [ { "type": "Everything", "mCount": 7, "mSpeed": 2.5, "mOn": true,
        "mLabel": "hi", "mSpot": [1, 2, 3], "mTint": "#FF000080", "mTeam": "Red", "mNet": "/Court/Net",
        "mTarget": "/Managers#Target", "mList": [3, 1, 2], "mTable": { "a": 1.5 },
        "mSeats": [ { "mIndex": 4, "mPlace": "/Court" } ], "mBall": "templates/Ball.json" } ] },
    { "name": "Ball1", "template": "templates/Ball.json", "position": [0, 1, 0] },
    { "name": "Off", "components": [ { "type": "Target", "enabled": false } ] }
  ] })";

TEST_F(SceneLoaderTest, ReadsEveryKindOfField) {
  // The second argument is the name that error messages start with, and no file of that name is
  // needed. The third is the build index the scene reports back.
  auto aScene = SceneLoader::LoadText(kGoodScene, "good.json", 3);
  EXPECT_EQ(aScene->BuildIndex(), 3);
  EXPECT_FLOAT_EQ(aScene->GetSettings().mGravity.y, -5.0f);
  // The file lists the pair as 15, 16 and the test asks for 16, 15: ignoring must work in both
  // directions. The next check shows that layer 15 still touches itself.
  EXPECT_FALSE(aScene->GetSettings().LayersTouch(16, 15));
  EXPECT_TRUE(aScene->GetSettings().LayersTouch(15, 15));
  SceneObject* aCourt = aScene->Find("/Court");
  ASSERT_NE(aCourt, nullptr);
  EXPECT_EQ(aCourt->Tag(), "Ground");
  EXPECT_EQ(aCourt->Layer(), 19);
  EXPECT_EQ(aCourt->GetTransform().Position(), (Vec3{1, 2, 3}));
  // A turn of 90 degrees about y swings the forward axis onto +x, so its x part is 1 within
  // rounding.
  EXPECT_NEAR(aCourt->GetTransform().Forward().x, 1.0f, 1e-5f);
  EXPECT_FALSE(aScene->Find("/Court/Net")->ActiveSelf());

  auto* e = aScene->Find("/Everything")->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mCount, 7);
  EXPECT_FLOAT_EQ(e->mSpeed, 2.5f);
  EXPECT_TRUE(e->mOn);
  EXPECT_EQ(e->mLabel, "hi");
  EXPECT_EQ(e->mSpot, (Vec3{1, 2, 3}));
  // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(e->mTint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(e->mTeam, Team::Red);
  EXPECT_EQ(e->mNet.Get(), aScene->Find("/Court/Net"));
  // Fatal on failure, because the next line reads through the reference.
  ASSERT_TRUE(e->mTarget);
  EXPECT_EQ(e->mTarget->mName, "boss");
  EXPECT_EQ(e->mList, (std::vector<int>{3, 1, 2}));
  EXPECT_FLOAT_EQ(e->mTable.at("a"), 1.5f);
  ASSERT_EQ(e->mSeats.size(), 1u);
  EXPECT_EQ(e->mSeats[0].mPlace.Get(), aCourt);
  EXPECT_EQ(e->mBall.mPath, "templates/Ball.json");
  EXPECT_EQ(e->mAwakeCount, 0) << "nothing wakes before the scene is activated";
  EXPECT_FALSE(aScene->Find("/Off")->GetComponent<Target>()->Enabled());

  // A template copy named in the scene keeps its own "~/" references.
  SceneObject* aBall = aScene->Find("/Ball1");
  ASSERT_NE(aBall, nullptr);
  EXPECT_EQ(aBall->Layer(), 8);
  EXPECT_EQ(aBall->GetComponent<Everything>()->mNet.Get(), aScene->Find("/Ball1/Damage"));
}

TEST_F(SceneLoaderTest, TemplateCopyAtRunTimeAwakesAfterItsFieldsAreSet) {
  // The scene is handed over to the fixture and stays valid through the returned reference. The
  // frame that follows wakes it, so the copy below is made in a running scene.
  Scene& s = UseScene(SceneLoader::LoadText(kGoodScene, "good.json"));
  Frames(1);
  auto* e = s.Find("/Everything")->GetComponent<Everything>();
  SceneObject& aParent = s.CreateObject("Balls");
  SceneObject& aCopy = e->mBall.Instantiate(&aParent);
  // Instantiate is given no name, so the copy keeps the template's "Ball" and hangs below the
  // parent passed in.
  EXPECT_EQ(aCopy.Path(), "/Balls/Ball");
  auto* aCopied = aCopy.GetComponent<Everything>();
  // No frame has run since Instantiate, so the copy must have been woken inside that call, exactly
  // once.
  EXPECT_EQ(aCopied->mAwakeCount, 1);
  EXPECT_TRUE(aCopied->mSawNetAtAwake);
  EXPECT_EQ(aCopied->mNet.Get(), aCopy.FindChild("Damage"));
  // A path from the root is looked up in the scene that receives the copy, so the copy shares the
  // Target already there.
  EXPECT_EQ(aCopied->mTarget.Get(), s.Find("/Managers")->GetComponent<Target>());
}

// A template that only scene files name is read again by the next load (its parsed tree is not
// kept between loads); one instantiated by name while playing stays parsed for later copies.
TEST_F(SceneLoaderTest, TemplatesNamedOnlyByScenesAreReadAgainAndInstantiatedOnesKept) {
  // The same scene text is loaded twice, so a change of layer from 8 to 9 can come only from the
  // rewritten template.
  const char* kOneDot = R"({ "objects": [ { "name": "Dot1", "template": "templates/Dot.json" } ] })";
  Write("templates/Dot.json", R"({ "name": "Dot", "layer": 8 })");
  auto aFirst = SceneLoader::LoadText(kOneDot, "one.json");
  EXPECT_EQ(aFirst->Find("/Dot1")->Layer(), 8);
  Write("templates/Dot.json", R"({ "name": "Dot", "layer": 9 })");
  auto aSecond = SceneLoader::LoadText(kOneDot, "one.json");
  EXPECT_EQ(aSecond->Find("/Dot1")->Layer(), 9);

  Write("templates/Spark.json", R"({ "name": "Spark", "layer": 3 })");
  // A null parent puts the copy at the scene's root. This call is also what makes Spark's parsed
  // tree stay.
  EXPECT_EQ(SceneLoader::Instantiate("templates/Spark.json", *aSecond, nullptr).Layer(), 3);
  Write("templates/Spark.json", R"({ "name": "Spark", "layer": 4 })");
  auto aThird = SceneLoader::LoadText(R"({ "objects": [ { "name": "S", "template": "templates/Spark.json" } ] })", "s.json");
  // The file now says 4, yet the scene gets 3: a tree kept by Instantiate serves later scene loads
  // as well as later copies.
  EXPECT_EQ(aThird->Find("/S")->Layer(), 3);
  EXPECT_EQ(SceneLoader::Instantiate("templates/Spark.json", *aThird, nullptr).Layer(), 3);
}

// Each row: a file's text, and what the message must name (file, object path and field).
struct BadFile {
  const char* mWhat;
  const char* mText;
  // The start of the message, not all of it, so a row can leave out wording that follows the part
  // it cares about.
  const char* mExpected;
};

TEST_F(SceneLoaderTest, RefusesEveryKindOfBadFileWithOneClearMessage) {
  // Each row has one fault. Paths in the messages follow the object tree, list positions count
  // from 0, and "/" stands for the place when the object itself could not be named or its template
  // could not be read.
  const BadFile kCases[] = {
      {"malformed JSON", R"({ "objects": [ { "name": "A" }, ] })", "bad.json: malformed JSON"},
      {"no objects list", R"({ "things": [] })", "bad.json: things: unknown field"},
      {"unknown component", R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
       "bad.json: /A: components[0]: unknown component \"Nope\""},
      {"unknown field", R"({ "objects": [ { "name": "A", "components": [ { "type": "Target", "mNam": "x" } ] } ] })",
       "bad.json: /A: Target.mNam: unknown field"},
      {"unknown object key", R"({ "objects": [ { "name": "A", "colour": 3 } ] })", "bad.json: /A: colour: unknown field"},
      {"wrong type", R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mCount": "7" } ] } ] })",
       "bad.json: /A: Everything.mCount: expected an integer"},
      {"float for int", R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mCount": 7.5 } ] } ] })",
       "bad.json: /A: Everything.mCount: expected an integer"},
      {"bad enum", R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mTeam": "Green" } ] } ] })",
       "bad.json: /A: Everything.mTeam: unknown value \"Green\" (one of: Blue, Red)"},
      {"bad vec3", R"({ "objects": [ { "name": "A", "position": [1, 2] } ] })", "bad.json: /A: position: expected [x, y, z]"},
      {"bad colour", R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mTint": "red" } ] } ] })",
       "bad.json: /A: Everything.mTint: bad colour"},
      {"reference to nothing",
       R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mNet": "/Court/Net" } ] } ] })",
       "bad.json: /A: Everything.mNet: reference to nothing: \"/Court/Net\""},
      {"component missing on target",
       R"({ "objects": [ { "name": "B" }, { "name": "A", "components": [ { "type": "Everything", "mTarget": "/B#Target" } ] } ] })",
       "bad.json: /A: Everything.mTarget: \"/B#Target\" has no component of the expected type"},
      {"ambiguous path",
       R"({ "objects": [ { "name": "B" }, { "name": "B" }, { "name": "A", "components": [ { "type": "Everything", "mNet": "/B" } ] } ] })",
       "bad.json: /A: Everything.mNet: ambiguous path \"/B\""},
      {"bad list element",
       R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mList": [1, "x"] } ] } ] })",
       "bad.json: /A: Everything.mList[1]: expected an integer"},
      {"bad nested record",
       R"({ "objects": [ { "name": "A", "components": [ { "type": "Everything", "mSeats": [ { "mSeat": 1 } ] } ] } ] })",
       "bad.json: /A: Everything.mSeats[0].mSeat: unknown field"},
      {"missing template", R"({ "objects": [ { "name": "A", "template": "templates/None.json" } ] })",
       "bad.json: /: template: template file \"templates/None.json\" is missing or unreadable"},
      {"layer out of range", R"({ "objects": [ { "name": "A", "layer": 32 } ] })", "bad.json: /A: layer: layer must be 0 to 31"},
      {"nameless object", R"({ "objects": [ { "tag": "x" } ] })", "bad.json: /: an object needs a \"name\""},
  };
  for (const BadFile& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    try {
      SceneLoader::LoadText(c.mText, "bad.json");
      // Not fatal, so one accepted file does not hide the results of the rows after it.
      ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // "starts with" test.
      EXPECT_EQ(std::string(e.what()).rfind(c.mExpected, 0), 0u) << e.what();
    }
  }
}

// Files that would make a reader recurse without end: a template that includes itself, directly
// or through another's children, objects nested past the limit (also far past it, where a reader
// that recursed would overflow the stack), templates nested past theirs; and a FIFO in place of
// a scene file, which would block at open. Each is one message and nothing is left half-made.
TEST_F(SceneLoaderTest, CyclesDeepNestingAndFifosAreRefusedWithOneMessage) {
  Write("templates/Self.json", R"({ "name": "Self", "children": [ { "template": "templates/Self.json" } ] })");
  // The circle closes in the second file: A holds B two levels down, and B names A again. The
  // message therefore names B.json as the file and /A/Hold/B as the place.
  Write("templates/A.json", R"({ "name": "A", "children": [ { "name": "Hold", "children": [ { "template": "templates/B.json" } ] } ] })");
  Write("templates/B.json", R"({ "name": "B", "children": [ { "template": "templates/A.json" } ] })");
  // T0 to T19 each include the next one and T20 ends the chain. That is 21 different templates,
  // over the limit of 16 without any cycle.
  for (int i = 0; i < 20; ++i)
    Write("templates/T" + std::to_string(i) + ".json",
          R"({ "name": "T", "children": [ { "template": "templates/T)" + std::to_string(i + 1) + R"(.json" } ] })");
  Write("templates/T20.json", R"({ "name": "Last" })");
  // Wraps pDepth objects around one leaf, giving pDepth + 1 levels. The text is built with loops,
  // so even 50,000 levels cost the test no stack.
  auto aNested = [](int pDepth) {
    std::string aText;
    for (int i = 0; i < pDepth; ++i) aText += R"({ "name": "N", "children": [ )";
    aText += R"({ "name": "Leaf" })";
    for (int i = 0; i < pDepth; ++i) aText += " ] }";
    return R"({ "objects": [ )" + aText + " ] }";
  };
  // With the leaf counted, 64 wrappers make 65 levels and are refused, while 63 make exactly the
  // 64 allowed.
  const std::string kDeep = aNested(64), kVeryDeep = aNested(50'000), kShallowEnough = aNested(63);
  struct Case {
    const char* mWhat;
    std::string mText;
    const char* mExpected;
  };
  const Case kCases[] = {
      {"template includes itself", R"({ "objects": [ { "template": "templates/Self.json" } ] })",
       "templates/Self.json: /Self: template: template \"templates/Self.json\" includes itself"},
      {"two templates include each other", R"({ "objects": [ { "template": "templates/A.json" } ] })",
       "templates/B.json: /A/Hold/B: template: template \"templates/A.json\" includes itself"},
      {"templates nested too deep", R"({ "objects": [ { "template": "templates/T0.json" } ] })",
       "templates are nested more than 16 deep"},
      {"objects nested too deep", kDeep, "children: objects are nested more than 64 deep"},
      {"objects nested 50,000 deep", kVeryDeep, "children: objects are nested more than 64 deep"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mWhat);
    try {
      SceneLoader::LoadText(c.mText, "bad.json");
      ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
      // Matched anywhere in the message, since the nesting rows give only its tail and leave out
      // the file and the long object path.
      EXPECT_NE(std::string(e.what()).find(c.mExpected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
    }
  }
  EXPECT_NO_THROW(SceneLoader::LoadText(kShallowEnough, "deep.json")) << "the limit itself is allowed";
  Build();
  EXPECT_THROW(SceneLoader::Instantiate("templates/Self.json", GetScene(), nullptr), SceneFileError);
  // The count is taken after a whole frame, so removals that wait for the frame's end are done by
  // then.
  Frames(1);
  EXPECT_EQ(GetScene().RootCount(), 0u) << "nothing half-made is left";

  // Nothing opens the other end, so a plain blocking open would hang the test. The assertion
  // matters because a file that was never made gives the same message, and the check below would
  // pass without a FIFO.
  ASSERT_EQ(mkfifo((mAssets / "fifo.json").c_str(), 0644), 0);
  try {
    SceneLoader::LoadFile("fifo.json");
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& e) {
    EXPECT_STREQ(e.what(), "fifo.json: the scene file is missing or unreadable");
  }
}

TEST_F(SceneLoaderTest, MissingSceneFileAndBadTemplateNameTheirFiles) {
  try {
    SceneLoader::LoadFile("scenes/none.json");
    ADD_FAILURE();
  } catch (const SceneFileError& e) {
    EXPECT_STREQ(e.what(), "scenes/none.json: the scene file is missing or unreadable");
  }
  Write("templates/Broken.json", R"({ "name": "X", "components": [ { "type": "Target", "mName": 3 } ] })");
  try {
    SceneLoader::LoadText(R"({ "objects": [ { "name": "A", "template": "templates/Broken.json" } ] })", "s.json");
    ADD_FAILURE();
  } catch (const SceneFileError& e) {
    // The message names the template and the path inside it, not s.json and /A, because the
    // template is the file that has to be mended.
    EXPECT_STREQ(e.what(), "templates/Broken.json: /X: Target.mName: expected a string");
  }
}

TEST_F(SceneLoaderTest, FailedRunTimeCopyLeavesNothingBehind) {
  Build();
  Scene& s = GetScene();
  // The bad reference sits on the child, so giving up has to take the parent object with it and
  // not just the part that failed.
  EXPECT_THROW(SceneLoader::InstantiateText(R"({ "name": "Half", "children": [ { "name": "C",
      "components": [ { "type": "Everything", "mNet": "/Nowhere" } ] } ] })", "t.json", s, nullptr),
               SceneFileError);
  Frames(1);
  EXPECT_EQ(s.Find("/Half"), nullptr);
  EXPECT_EQ(s.RootCount(), 0u);
}

TEST_F(SceneLoaderTest, BuildListLoadsByIndexAsynchronouslyAndReportsTheIndex) {
  // The build index is the position in this list, so "one" is 0 and "two" is 1.
  Write("scenes.json", R"({ "scenes": [ { "name": "one", "file": "one.json" }, { "name": "two", "file": "two.json" } ] })");
  Write("one.json", R"({ "objects": [ { "name": "First" } ] })");
  Write("two.json", R"({ "objects": [ { "name": "Second" } ] })");
  SceneLoader::InstallBuildList("scenes.json");
  SceneManager& m = SceneManager::Instance();
  EXPECT_EQ(m.BuildIndexOf("two"), 1);
  std::vector<int> aLoaded;
  // Only its address is used, as the key that identifies the subscriber when it unsubscribes.
  int aToken = 0;
  // Subscribed before the first frame, so the event for the fixture's own scene is recorded too,
  // as index 0.
  m.SceneLoaded.Subscribe(&aToken, [&](int i) { aLoaded.push_back(i); });
  GetScene().CreateObject("Loader").AddComponent<LoadOnFirstUpdate>().mIndex = 1;
  // The load is requested from Update in the middle of this frame. It must still be pending when
  // the frame ends, with the old scene active.
  Frames(1);
  EXPECT_TRUE(m.LoadPending());
  EXPECT_EQ(m.ActiveScene()->Find("/Second"), nullptr) << "completes at the end of a later frame";
  Frames(1);
  ASSERT_NE(m.ActiveScene()->Find("/Second"), nullptr);
  EXPECT_EQ(aLoaded, (std::vector<int>{0, 1})) << "the test scene itself, then the loaded one";
  // The handler writes to a local vector and the manager outlives this function, so the handler
  // has to go before the locals do.
  m.SceneLoaded.Unsubscribe(&aToken);
}

}  // namespace
}  // namespace vx
