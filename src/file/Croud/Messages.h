/*
 * Holds the fixed Korean texts that the installer passes to errorMsg() and showMsg(), which put
 * them in the dialog as HTML text. Most are whole messages; the space and progress texts are
 * pieces joined around numbers at run time. They are views of string literals, so they stay valid
 * throughout the run, and callers turn them into std::string before joining or passing them.
 */
#pragma once
// The installer dialog's texts. "\r" shows as a line break.

#include <string_view>

namespace croudmsg {

inline constexpr std::string_view kNoNetwork =
    "네트워크가 연결되어있지않습니다.\r게임플레이를 위해서는 업데이트 정보를 다운로드 해야합니다.\r(게임 "
    "최초설치시나 업데이트후 최초실행시)";
inline constexpr std::string_view kNoAnswer =
    "네트워크가 응답하지 않습니다.\rWifi가 제대로 작동하나 확인해 보시고 잠시뒤에 다시 시도해 보세요.";
inline constexpr std::string_view kMoving = "이전 버전에서 다운받은 미디어 파일을 옮기는 중입니다.";
// The megabyte count goes between head and tail, so the tail starts directly with the unit.
inline constexpr std::string_view kSpaceHead = "용량이 부족합니다.\r최소한 ";
inline constexpr std::string_view kSpaceTail = "메가이상의 여유용량을 확보해주세요.";
inline constexpr std::string_view kUpdateNotice =
    "새로운 업데이트가 올라왔습니다.\r구입하신 마켓에서 업데이트를 해주세요.\r업데이트가 안된다면 "
    "삭제후 무료재설치를해주세요.";
// The size named here is fixed text, not worked out from the list.
inline constexpr std::string_view kDownloadOffer =
    "미디어 파일을 SD카드(내장메모리)로 다운로드합니다.(약110mb)\rWifi로 받는것을 권장. 3G/4G에서는 별도의 "
    "통신요금이 부과될 수 있습니다.";
inline constexpr std::string_view kDownloadNetwork =
    "네트워크가 연결되어있지않습니다.\r네트윅설정을 확인하시고 다시 시도해 주세요.";
inline constexpr std::string_view kStartLine = "미디어파일 다운로드 중\r\r초기화중.";
// Shared by refused lists, failed list requests and failed media downloads; the trace tells them
// apart.
inline constexpr std::string_view kServerProblem =
    "네트워크가 도중에 끊겼거나.\r서버에 문제가 발생하였습니다.\r잠시후에 다시 시도해 주세요.";
// Progress, installing and write-failure lines: head + k + "/" + n + ") " + tail.
inline constexpr std::string_view kProgressHead = "미디어파일 다운로드 중\r\r다운로드(";
// Used as the tail after kProgressHead.
inline constexpr std::string_view kInstalling = "설치중";
inline constexpr std::string_view kWriteFailure =
    "파일오류\r\r*. 리소스 파일을 작성하는데 실패하였습니다. 다음의 사항을 살펴주세요.\r\r1. 어플레케이션 "
    "설정에서 이 앱에 외부저장소 권한이 있나 확인해주세요.( Android 6.0 이상 / 설정 -> 어플리케이션 관리 -> 이 "
    "앱을 선택 -> 권한 -> 저장공간 권한을 ON )\r2. 용량이 가득차있지않나 확인해 보세요.";
inline constexpr std::string_view kPreparing = "실행 준비중입니다. 잠시만 기다려 주세요.";
inline constexpr std::string_view kInitFailure =
    "미디어파일 초기화 중 / 권한 문제\r\r*. 리소스 파일을 초기화하는데 실패하였습니다. 다음의 사항을 "
    "살펴주세요.\r\r1. 어플레케이션 설정에서 이 앱에 외부저장소 권한이 있나 확인해주세요.( Android 6.0 이상 / "
    "설정 -> 어플리케이션 관리 -> 이 앱을 선택 -> 권한 -> 저장공간 권한을 ON )\r2. 용량이 가득차있지않나 확인해 "
    "보세요.";
// The player's own line on the installer dialog when the image library does not open.
inline constexpr std::string_view kLibraryFailure =
    "이미지 파일을 읽지 못했습니다.\r미디어 파일이 손상되었을 수 있습니다.\r앱을 종료한 뒤 다시 실행해 주세요.";

}  // namespace croudmsg
