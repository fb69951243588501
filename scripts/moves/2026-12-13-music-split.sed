# Rewrites includes moved by "soundengine/Music keeps its nodes and their bank loaders in Nodes/ and its play contexts in Contexts/, while the manager, the sequencer and the scheduling of chains stay in Music/; files move only"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-music-split.sed
s#"Music/CSeMusicNodeBase.h"#"Music/Nodes/CSeMusicNodeBase.h"#g
s#"Music/CSeMusicPlaylistNode.h"#"Music/Nodes/CSeMusicPlaylistNode.h"#g
s#"Music/CSeMusicSegmentNode.h"#"Music/Nodes/CSeMusicSegmentNode.h"#g
s#"Music/CSeMusicSwitchNode.h"#"Music/Nodes/CSeMusicSwitchNode.h"#g
s#"Music/CSeMusicTrackNode.h"#"Music/Nodes/CSeMusicTrackNode.h"#g
s#"Music/CSeMusicTransitionNode.h"#"Music/Nodes/CSeMusicTransitionNode.h"#g
s#"Music/CSeMusicItemLoader.h"#"Music/Nodes/CSeMusicItemLoader.h"#g
s#"Music/CSeMusicPlayContext.h"#"Music/Contexts/CSeMusicPlayContext.h"#g
s#"Music/CSeMusicSyncContext.h"#"Music/Contexts/CSeMusicSyncContext.h"#g
s#"Music/CSeSegmentPlayContext.h"#"Music/Contexts/CSeSegmentPlayContext.h"#g
s#"Music/CSeChainedSegmentsBase.h"#"Music/Contexts/CSeChainedSegmentsBase.h"#g
s#"Music/CSeSingleSegmentContext.h"#"Music/Contexts/CSeSingleSegmentContext.h"#g
s#"Music/CSePlaylistPlayContext.h"#"Music/Contexts/CSePlaylistPlayContext.h"#g
s#"Music/CSeMusicPlaybackInstance.h"#"Music/Contexts/CSeMusicPlaybackInstance.h"#g
s#"Music/ISeMusicChild.h"#"Music/Contexts/ISeMusicChild.h"#g
