<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="feature_frames" tilewidth="80" tileheight="62" tilecount="28" columns="0">
 <grid orientation="orthogonal" width="1" height="1" />
 <tile id="0">
  <properties>
   <property name="frame" value="pines_00" />
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="frame" value="pines_01" />
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="frame" value="pines_02" />
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="frame" value="pines_03" />
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="frame" value="pines_sparse_00" />
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="frame" value="pines_sparse_01" />
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="frame" value="pines_sparse_02" />
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="frame" value="oaks_00" />
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="frame" value="oaks_01" />
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="frame" value="oaks_02" />
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="frame" value="oaks_03" />
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="frame" value="mixed_wood_00" />
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="frame" value="mixed_wood_01" />
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="frame" value="mountain_00" />
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="frame" value="mountain_01" />
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="frame" value="mountain_02" />
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="frame" value="mountain_03" />
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="frame" value="mountain_04" />
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="frame" value="rocks_00" />
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="frame" value="rocks_01" />
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="frame" value="village_00" />
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="frame" value="village_01" />
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="frame" value="village_02" />
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="frame" value="village_03" />
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="frame" value="cottage_ruin_00" />
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="frame" value="keep_00" />
  </properties>
 </tile>
 <tile id="26">
  <properties>
   <property name="frame" value="tent_00" />
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="frame" value="tent_01" />
  </properties>
 </tile>
</tileset>
